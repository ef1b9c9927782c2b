// What the template dialogs, the New Document dialog and the export need of
// the main frame and the document besides the print context (view, settings,
// main window): the frame's File > New / Open flag, its current-disc number
// and case icons, and the document's save question and default designs. The
// application fills it once its objects exist; tests fill their own. Hooks
// left empty do nothing (the questions answer as without unsaved changes).
#pragma once

#include <functional>

#include "platform/Core.h"

class CImageList;

struct CTemplateContext {
  BYTE* pFileNewOpenEnabled = nullptr;  // the main frame's flag
  int* pCurrentDisc = nullptr;          // the main frame's disc for Read CD results
  CImageList* pCaseIcons = nullptr;     // the frame's four 37 x 32 case icons
  std::function<BOOL()> saveModified;   // the document's save question
  std::function<BOOL()> isModified;
  std::function<void(const CString&)> openDefaultDesign;
};

// The process's one context.
CTemplateContext& TemplateContext();

class CMainFrame;
class CTavrel6Doc;
// Fills the context from the running program's main frame and document.
void ConnectTemplateContext(CMainFrame* frame, CTavrel6Doc* doc);

// Sets the main frame's File > New / Open flag when there is one.
void EnableFileNewOpen(BOOL enable);

class CComboBox;
class CWnd;
// Drop-down lists of a template keep their closed height: the template's
// height is the height of the open list.
void FitDropDownHeight(CWnd* dialog, CComboBox& box);
