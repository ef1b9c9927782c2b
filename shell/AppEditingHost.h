// The program's answer to the editing code: what it tells the tool bars
// reaches the main frame's properties and colour bars. The rest keeps the
// plain values of CEditingHost.
#pragma once

#include "editing/EditingHost.h"

class CAppEditingHost : public CEditingHost {
 public:
  void UpdatePropertiesToolBar(CRichChild* item) override;
  void UpdateColor(CRichChild* item) override;
  void UpdateCustomColorDlg() override;
  void ShowFontState(const CString& face, const CString& size, BOOL bBold, BOOL bItalic, BOOL bUnderline) override;
  void ClearColorSliders(BOOL bHue, BOOL bSaturation, BOOL bLightness) override;
};

// The one host the application gives its view.
CAppEditingHost& AppEditingHost();
