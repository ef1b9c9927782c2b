// The export's command for the application's command handlers: File >
// "Export Label to Image File" runs the export dialog while a design is
// there.
#pragma once

#include "platform/window/CmdTarget.h"

class CExportCommands : public CCmdTarget {
 public:
  static constexpr UINT kFileExportImage = 33016;  // "Export Label to Image File"
  CExportCommands();
};

// The process's one handler.
CExportCommands& ExportCommands();
