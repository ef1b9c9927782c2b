/*
 * Ties the menu command to the modal export dialog and enables it only while the print context
 * holds a view.
 */
#include "print/ExportCommands.h"

#include "print/ExportImageDlg.h"
#include "print/PrintContext.h"

CExportCommands::CExportCommands() {
  MapCommand(kFileExportImage, [] { CExportImageDlg::RunCommand(); });
  MapUpdateUI(kFileExportImage, [](CCmdUI* ui) { ui->Enable(PrintContext().pView != nullptr); });
}

CExportCommands& ExportCommands() {
  static CExportCommands commands;
  return commands;
}
