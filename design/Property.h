// CProperty: the first version record of design files; old designs keep one
// per item property in it.
#pragma once

#include "platform/Core.h"

class CProperty : public CObject {
  DECLARE_SERIAL(CProperty)

 public:
  CProperty() = default;
  void Serialize(CArchive& ar) override;

  CString m_strItem;
  CString m_strName;
  CString m_strValue;
  int m_nFlag = 0;
  CString m_strData;
  CString m_strOptions;
  int m_nId = 0;
};
