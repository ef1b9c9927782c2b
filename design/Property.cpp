/*
 * Saves and loads a property record; loading must name the fields in the order they were stored,
 * with both numbers as LONG.
 */
#include "design/Property.h"

IMPLEMENT_SERIAL(CProperty, CObject, VERSIONABLE_SCHEMA | 420)

void CProperty::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_strName << m_strOptions << m_strData << m_strValue << static_cast<LONG>(m_nId) << m_strItem
       << static_cast<LONG>(m_nFlag);
  } else {
    LONG id, flag;
    ar >> m_strName >> m_strOptions >> m_strData >> m_strValue >> id >> m_strItem >> flag;
    m_nId = id;
    m_nFlag = flag;
  }
}
