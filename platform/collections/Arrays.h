// The class library's arrays: CArray<T> and the named arrays of objects,
// pointers, words, double words, bytes and strings. An index out of range
// throws CIndexException. The object and pointer arrays do not own what they
// point to; their owners delete it.
#pragma once

#include <string>
#include <vector>

#include "platform/strings/String.h"
#include "platform/system/Exceptions.h"
#include "platform/system/Types.h"

class CArchive;
class CObject;
struct CRuntimeClass;

[[noreturn]] void ThrowIndexError(INT_PTR index, INT_PTR size);

template <class TYPE>
class CArray {
 public:
  INT_PTR GetSize() const { return static_cast<INT_PTR>(m_data.size()); }
  INT_PTR GetCount() const { return GetSize(); }
  INT_PTR GetUpperBound() const { return GetSize() - 1; }
  BOOL IsEmpty() const { return m_data.empty(); }

  // New places are value-initialised (0, null, empty).
  void SetSize(INT_PTR size) {
    if (size < 0) ThrowIndexError(size, GetSize());
    m_data.resize(static_cast<std::size_t>(size));
  }
  void RemoveAll() { m_data.clear(); }
  void FreeExtra() { m_data.shrink_to_fit(); }

  const TYPE& GetAt(INT_PTR i) const { Check(i); return m_data[static_cast<std::size_t>(i)]; }
  TYPE& ElementAt(INT_PTR i) { Check(i); return m_data[static_cast<std::size_t>(i)]; }
  void SetAt(INT_PTR i, const TYPE& v) { ElementAt(i) = v; }
  const TYPE& operator[](INT_PTR i) const { return GetAt(i); }
  TYPE& operator[](INT_PTR i) { return ElementAt(i); }
  const TYPE* GetData() const { return m_data.data(); }
  TYPE* GetData() { return m_data.data(); }

  void SetAtGrow(INT_PTR i, const TYPE& v) {
    if (i < 0) ThrowIndexError(i, GetSize());
    if (i >= GetSize()) SetSize(i + 1);
    m_data[static_cast<std::size_t>(i)] = v;
  }
  INT_PTR Add(const TYPE& v) { m_data.push_back(v); return GetUpperBound(); }
  INT_PTR Append(const CArray& other) {
    INT_PTR first = GetSize();
    m_data.insert(m_data.end(), other.m_data.begin(), other.m_data.end());
    return first;
  }
  void Copy(const CArray& other) { m_data = other.m_data; }
  // Inserting at the end (i == size) appends; beyond it grows the array.
  void InsertAt(INT_PTR i, const TYPE& v, INT_PTR count = 1) {
    if (i < 0 || count < 0) ThrowIndexError(i, GetSize());
    if (i > GetSize()) SetSize(i);
    m_data.insert(m_data.begin() + i, static_cast<std::size_t>(count), v);
  }
  void RemoveAt(INT_PTR i, INT_PTR count = 1) {
    if (count < 0 || i < 0 || i + count > GetSize()) ThrowIndexError(i + count - 1, GetSize());
    m_data.erase(m_data.begin() + i, m_data.begin() + i + count);
  }

  auto begin() { return m_data.begin(); }
  auto end() { return m_data.end(); }
  auto begin() const { return m_data.begin(); }
  auto end() const { return m_data.end(); }

  bool operator==(const CArray& o) const { return m_data == o.m_data; }

 protected:
  void Check(INT_PTR i) const {
    if (i < 0 || i >= GetSize()) ThrowIndexError(i, GetSize());
  }
  std::vector<TYPE> m_data;
};

// Object pointers. Serialize writes the count and one object reference per
// element; loading names the one record class the array accepts (anything
// else fails as a bad class) and takes ownership of what it reads.
class CObArray : public CArray<CObject*> {
 public:
  void Serialize(CArchive& ar, const CRuntimeClass* accepted);
};

class CPtrArray : public CArray<void*> {};

// Number arrays store as a count and the little-endian values.
class CByteArray : public CArray<BYTE> {
 public:
  void Serialize(CArchive& ar);
};
class CWordArray : public CArray<WORD> {
 public:
  void Serialize(CArchive& ar);
};
class CDWordArray : public CArray<DWORD> {
 public:
  void Serialize(CArchive& ar);
};
class CUIntArray : public CArray<UINT> {};

// Strings store as a count and one counted string each.
class CStringArray : public CArray<CString> {
 public:
  void Serialize(CArchive& ar);
};
