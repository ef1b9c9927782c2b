// The dialog templates of the tool bars' controls.
#include "controls/CustomColorDlg.h"
#include "res/ControlIds.h"

void RegisterControlDialogs() { RegisterCustomColorDialog(); }
