// Notices of the printing dialogs through the program's message dialog
// (text, icon kind, captions ended by "`", an optional "Do not show this
// message again." box); the number of the button, plus 3 with the box
// ticked. Tests answer through the hook instead.
#pragma once

#include <functional>
#include <initializer_list>

#include "platform/Core.h"

class CWnd;

int PrintMessage(CWnd* parent, const CString& text, int icon, const CString& buttons, BOOL bCheck = FALSE);
using PrintMessageHook = std::function<int(const CString& text, int icon, const CString& buttons, BOOL bCheck)>;
PrintMessageHook SetPrintMessageHook(PrintMessageHook hook);

class CDialog;
// Drop-down lists of a template are as tall as their opened list; on
// screen they are one line high.
void FitDropDownLists(CDialog& dialog, std::initializer_list<int> ids);
