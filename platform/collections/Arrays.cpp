/*
 * Stores and loads the arrays through an archive as a count followed by the elements. Each
 * Serialize serves both directions, chosen by IsStoring, and loading replaces the previous
 * contents. The number arrays share one template, while objects and strings have their own loops.
 */
#include "platform/collections/Arrays.h"

#include "platform/archive/Archive.h"
#include "platform/archive/Object.h"

// Index 5 in an array of 3 reads "array index 5 outside 0..2".
void ThrowIndexError(INT_PTR index, INT_PTR size) {
  throw CIndexException("array index " + std::to_string(index) + " outside 0.." + std::to_string(size - 1));
}

void CObArray::Serialize(CArchive& ar, const CRuntimeClass* accepted) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(GetSize()));
    for (CObject* obj : m_data) ar.WriteObject(obj);
    return;
  }
  // Every element takes at least its 2-byte tag.
  DWORD_PTR count = ar.ReadCount(2);
  // The old pointers are dropped without deleting their objects. SetSize then fills the places
  // with null, so if a read throws, the places not yet reached hold null.
  RemoveAll();
  SetSize(static_cast<INT_PTR>(count));
  for (DWORD_PTR i = 0; i < count; ++i) m_data[i] = ar.ReadObject(accepted, true);
}

namespace {

// Width is the stored size of an element in bytes and must match the array's type, as storing
// casts to it.
template <class Array, int Width>
void SerializeNumbers(CArchive& ar, Array& array) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(array.GetSize()));
    for (auto v : array) {
      if constexpr (Width == 1) ar << static_cast<BYTE>(v);
      if constexpr (Width == 2) ar << static_cast<WORD>(v);
      if constexpr (Width == 4) ar << static_cast<DWORD>(v);
    }
    return;
  }
  DWORD_PTR count = ar.ReadCount(Width);
  array.RemoveAll();
  array.SetSize(static_cast<INT_PTR>(count));
  for (DWORD_PTR i = 0; i < count; ++i) {
    if constexpr (Width == 1) { BYTE v; ar >> v; array[static_cast<INT_PTR>(i)] = v; }
    if constexpr (Width == 2) { WORD v; ar >> v; array[static_cast<INT_PTR>(i)] = v; }
    if constexpr (Width == 4) { DWORD v; ar >> v; array[static_cast<INT_PTR>(i)] = v; }
  }
}

}  // namespace

void CByteArray::Serialize(CArchive& ar) { SerializeNumbers<CByteArray, 1>(ar, *this); }
void CWordArray::Serialize(CArchive& ar) { SerializeNumbers<CWordArray, 2>(ar, *this); }
void CDWordArray::Serialize(CArchive& ar) { SerializeNumbers<CDWordArray, 4>(ar, *this); }

void CStringArray::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(GetSize()));
    for (const CString& s : m_data) ar << s;
    return;
  }
  // Every string takes at least its 1-byte length.
  DWORD_PTR count = ar.ReadCount(1);
  RemoveAll();
  SetSize(static_cast<INT_PTR>(count));
  // Reads straight into the empty strings made by SetSize, in stored order.
  for (DWORD_PTR i = 0; i < count; ++i) ar >> m_data[i];
}
