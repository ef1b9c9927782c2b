// CText: the second version record of design files. The schema of its class
// descriptor is the file version; old designs keep their album texts in it.
#pragma once

#include "platform/Core.h"

class CText : public CObject {
  DECLARE_SERIAL(CText)

 public:
  CText() = default;
  void Serialize(CArchive& ar) override;

  CString m_strName;
  CString m_strKind;
  CString m_strText;
  int m_nNumber = 0;
  // Loading: the schema the stream gave the record (the file version).
  int m_nSchema = -1;
};
