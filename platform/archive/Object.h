// CObject and runtime classes. A serialisable record class declares
// DECLARE_SERIAL(CName) in its class and IMPLEMENT_SERIAL(CName, CBase, schema)
// in its source; that registers it under its name for archives.
#pragma once

#include "platform/system/Types.h"

class CArchive;
class CObject;

// Marks a schema whose readers accept older versions (as every record here).
constexpr UINT VERSIONABLE_SCHEMA = 0x80000000;

struct CRuntimeClass {
  const char* m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;  // may carry VERSIONABLE_SCHEMA
  CObject* (*m_pfnCreateObject)();
  const CRuntimeClass* m_pBaseClass;

  CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
  BOOL IsDerivedFrom(const CRuntimeClass* base) const;
  WORD StoredSchema() const { return static_cast<WORD>(m_wSchema & 0xFFFF); }

  // The serialisable classes by name; nullptr for a name not registered.
  static const CRuntimeClass* FromName(const char* name);
  static void Register(const CRuntimeClass* cls);
};

class CObject {
 public:
  virtual ~CObject() = default;
  virtual const CRuntimeClass* GetRuntimeClass() const;
  virtual void Serialize(CArchive& ar);
  BOOL IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }
  BOOL IsSerializable() const { return GetRuntimeClass()->m_pfnCreateObject != nullptr; }

  static const CRuntimeClass classCObject;

 protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(name) (&name::class##name)

#define DECLARE_DYNAMIC(name)                                         \
 public:                                                              \
  static const CRuntimeClass class##name;                            \
  const CRuntimeClass* GetRuntimeClass() const override;

#define IMPLEMENT_DYNAMIC(name, base)                                                \
  const CRuntimeClass name::class##name = {#name, sizeof(name), 0xFFFF, nullptr,  \
                                           RUNTIME_CLASS(base)};                     \
  const CRuntimeClass* name::GetRuntimeClass() const { return &class##name; }

#define DECLARE_SERIAL(name) \
  DECLARE_DYNAMIC(name)      \
  static CObject* CreateObject();

#define IMPLEMENT_SERIAL(name, base, schema)                                              \
  CObject* name::CreateObject() { return new name; }                                      \
  const CRuntimeClass name::class##name = {#name, sizeof(name), (schema), name::CreateObject, \
                                           RUNTIME_CLASS(base)};                          \
  const CRuntimeClass* name::GetRuntimeClass() const { return &class##name; }             \
  static const bool name##_registered = (CRuntimeClass::Register(&name::class##name), true);
