// A report list that shows only the background pattern while disabled.
#pragma once

#include "platform/controls/CommonControls.h"

class CPaintListCtrl : public CListCtrl {
 public:
  void OnPaint() override;
  void OnEnable(BOOL enable) override;
  void PreSubclassWindow() override;
};
