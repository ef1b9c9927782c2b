/*
 * Reads and writes one record, a LONG then three strings, in matching order.
 */
#include "design/Text.h"

IMPLEMENT_SERIAL(CText, CObject, VERSIONABLE_SCHEMA | 420)

void CText::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<LONG>(m_nNumber) << m_strName << m_strKind << m_strText;
  } else {
    // The archive gives this once per object; a second call returns -1.
    m_nSchema = static_cast<int>(ar.GetObjectSchema());
    LONG number;
    ar >> number >> m_strName >> m_strKind >> m_strText;
    m_nNumber = number;
  }
}
