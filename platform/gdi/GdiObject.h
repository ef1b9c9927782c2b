// CGdiObject: the base of the drawing objects. It owns its handle: the
// destructor and DeleteObject delete it (stock objects excepted).
#pragma once

#include "platform/archive/Object.h"
#include "platform/gdi/GdiTypes.h"

class CGdiObject : public CObject {
 public:
  CGdiObject() = default;
  ~CGdiObject() override;
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  HGDIOBJ m_hObject = nullptr;

  // Takes over a handle (FALSE when one is held already or h is null);
  // Detach gives it up without deleting it.
  BOOL Attach(HGDIOBJ h);
  HGDIOBJ Detach();
  // Deletes the handle; FALSE when there was none.
  BOOL DeleteObject();
  // Attaches one of the stock objects (WHITE_PEN, NULL_BRUSH, ...).
  BOOL CreateStockObject(int index);
  // The handle's kind: OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP, OBJ_REGION; 0 for none.
  UINT GetObjectType() const;

  // A wrapper that does not own h, valid while h lives (kept with the handle).
  static CGdiObject* FromHandle(HGDIOBJ h);

 protected:
  friend struct GdiObjectData;
  bool m_bOwner = true;
};

constexpr UINT OBJ_PEN = 1;
constexpr UINT OBJ_BRUSH = 2;
constexpr UINT OBJ_FONT = 6;
constexpr UINT OBJ_BITMAP = 7;
constexpr UINT OBJ_REGION = 8;
