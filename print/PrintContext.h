// What the printing dialogs and the print job work on: the view holding the
// design, the settings record, the printer records and the main window. The
// application fills it once its objects exist (the print command handler
// takes it at construction); tests fill their own.
#pragma once

class CTavrel6View;
class CSettings;
class CPrinterRecords;
class CWnd;

struct CPrintContext {
  CTavrel6View* pView = nullptr;
  CSettings* pSettings = nullptr;
  CPrinterRecords* pPrinters = nullptr;
  CWnd* pMainWnd = nullptr;
};

// The process's one context.
CPrintContext& PrintContext();
