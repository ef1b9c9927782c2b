// CDC: a device context. It draws on a memory bitmap (a memory DC with a
// selected bitmap), on a window's back buffer, or on a printer or PDF page
// (see QtBridge.h for how the platform makes those).
//
// On raster surfaces every operation works on the pixels: raster operations
// and mix modes are computed exactly (inverting twice restores every pixel),
// one-pixel lines follow the rule that the end point is not drawn, Rectangle
// and Ellipse leave right and bottom out, and ellipses, regions and clipping
// share one rasteriser. Clip regions are in device units; everything else is
// in logical units of the mapping mode.
//
// A DC and the objects selected into it belong to one thread at a time;
// different threads may draw into different off-screen bitmaps at once.
#pragma once

#include <memory>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/Rgn.h"
#include "platform/strings/String.h"

struct GdiDCState;

class CDC {
 public:
  CDC();
  virtual ~CDC();
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  HDC GetSafeHdc() const { return const_cast<CDC*>(this); }
  operator HDC() const { return GetSafeHdc(); }
  static CDC* FromHandle(HDC h) { return h; }
  // TRUE while the DC has something to draw on.
  BOOL IsValid() const;

  // A memory DC like dc (the screen's when null), holding a 1 x 1 stock bitmap
  // until a bitmap is selected.
  BOOL CreateCompatibleDC(CDC* dc);
  // Leaves the surface; selected objects are released.
  BOOL DeleteDC();
  // Saves the drawing state (objects, colours, modes, mapping, clip); the
  // level, or 0. RestoreDC(-1) restores the last saved state.
  int SaveDC();
  BOOL RestoreDC(int savedLevel);

  // ---- Objects ----
  // Each returns the object it displaced (valid until the next selection of
  // that kind in this DC), or null on failure. A bitmap can be selected into
  // one memory DC at a time.
  CPen* SelectObject(CPen* pen);
  CBrush* SelectObject(CBrush* brush);
  CFont* SelectObject(CFont* font);
  CBitmap* SelectObject(CBitmap* bitmap);
  int SelectObject(CRgn* region) { return SelectClipRgn(region); }
  CGdiObject* SelectObject(CGdiObject* object);
  CGdiObject* SelectStockObject(int index);
  CPen* GetCurrentPen() const;
  CBrush* GetCurrentBrush() const;
  CFont* GetCurrentFont() const;
  CBitmap* GetCurrentBitmap() const;

  // ---- Colours and modes ----
  COLORREF SetTextColor(COLORREF color);
  COLORREF GetTextColor() const;
  COLORREF SetBkColor(COLORREF color);
  COLORREF GetBkColor() const;
  int SetBkMode(int mode);
  int GetBkMode() const;
  int SetROP2(int mode);
  int GetROP2() const;
  int SetStretchBltMode(int mode);
  int GetStretchBltMode() const;
  UINT SetTextAlign(UINT flags);
  UINT GetTextAlign() const;
  CPoint SetBrushOrg(int x, int y);
  CPoint SetBrushOrg(POINT p) { return SetBrushOrg(p.x, p.y); }
  CPoint GetBrushOrg() const;

  // ---- Mapping ----
  int SetMapMode(int mode);
  int GetMapMode() const;
  CPoint SetWindowOrg(int x, int y);
  CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
  CPoint OffsetWindowOrg(int dx, int dy);
  CPoint GetWindowOrg() const;
  CPoint SetViewportOrg(int x, int y);
  CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
  CPoint OffsetViewportOrg(int dx, int dy);
  CPoint GetViewportOrg() const;
  // Extents count only in MM_ISOTROPIC and MM_ANISOTROPIC.
  CSize SetWindowExt(int cx, int cy);
  CSize SetWindowExt(SIZE s) { return SetWindowExt(s.cx, s.cy); }
  CSize GetWindowExt() const;
  CSize SetViewportExt(int cx, int cy);
  CSize SetViewportExt(SIZE s) { return SetViewportExt(s.cx, s.cy); }
  CSize GetViewportExt() const;
  // Conversions, rounded to the nearest unit.
  void LPtoDP(LPPOINT points, int count = 1) const;
  void LPtoDP(LPRECT rect) const;
  void LPtoDP(SIZE* size) const;
  void DPtoLP(LPPOINT points, int count = 1) const;
  void DPtoLP(LPRECT rect) const;
  void DPtoLP(SIZE* size) const;

  int GetDeviceCaps(int index) const;

  // ---- Lines and shapes (pen and brush, mix mode) ----
  CPoint MoveTo(int x, int y);
  CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
  BOOL LineTo(int x, int y);
  BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
  CPoint GetCurrentPosition() const;
  BOOL Polyline(const POINT* points, int count);
  BOOL Polygon(const POINT* points, int count);
  int SetPolyFillMode(int mode);
  int GetPolyFillMode() const;
  BOOL Rectangle(int left, int top, int right, int bottom);
  BOOL Rectangle(LPCRECT rect) { return Rectangle(rect->left, rect->top, rect->right, rect->bottom); }
  BOOL Ellipse(int left, int top, int right, int bottom);
  BOOL Ellipse(LPCRECT rect) { return Ellipse(rect->left, rect->top, rect->right, rect->bottom); }
  BOOL RoundRect(int left, int top, int right, int bottom, int cx, int cy);

  // ---- Fills (no mix mode) ----
  void FillRect(LPCRECT rect, CBrush* brush);
  void FillSolidRect(LPCRECT rect, COLORREF color);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
  void FrameRect(LPCRECT rect, CBrush* brush);
  void InvertRect(LPCRECT rect);
  // Top and left in topLeft, bottom and right in bottomRight, one pixel wide.
  void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
  void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
  // A dotted frame drawn by inverting; drawing it again removes it.
  void DrawFocusRect(LPCRECT rect);
  COLORREF SetPixel(int x, int y, COLORREF color);
  COLORREF SetPixel(POINT p, COLORREF color) { return SetPixel(p.x, p.y, color); }
  BOOL SetPixelV(int x, int y, COLORREF color);
  COLORREF GetPixel(int x, int y) const;
  COLORREF GetPixel(POINT p) const { return GetPixel(p.x, p.y); }

  // ---- Block transfers ----
  // The pattern is the selected brush; a monochrome source maps 0 to the text
  // colour and 1 to the background colour, a colour source onto a
  // monochrome bitmap gives 1 where it equals the source's background colour.
  BOOL PatBlt(int x, int y, int width, int height, DWORD rop);
  BOOL BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop);
  // HALFTONE averages (smooth), the other modes take the nearest pixel.
  BOOL StretchBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, DWORD rop);
  // A packed device-independent bitmap (1, 4, 8, 24 or 32 bits, uncompressed;
  // rows padded to 4 bytes, bottom-up for a positive height) stretched onto
  // the DC. ySrc counts from the bottom row, as for the system call. The
  // number of rows drawn, 0 on failure.
  int StretchDIBits(int x, int y, int width, int height, int xSrc, int ySrc, int srcWidth, int srcHeight,
                    const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
  // Unstretched: rows startScan to startScan + lines - 1 of the bitmap,
  // ySrc counted from its bottom row.
  int SetDIBitsToDevice(int x, int y, DWORD width, DWORD height, int xSrc, int ySrc, UINT startScan,
                        UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);

  // ---- Regions and clipping ----
  BOOL FillRgn(CRgn* region, CBrush* brush);
  BOOL PaintRgn(CRgn* region);  // with the selected brush and the mix mode
  BOOL FrameRgn(CRgn* region, CBrush* brush, int width, int height);
  BOOL InvertRgn(CRgn* region);
  // The clip region (device units) becomes a copy of region; null removes it.
  int SelectClipRgn(CRgn* region);
  int SelectClipRgn(CRgn* region, int mode);
  int IntersectClipRect(int left, int top, int right, int bottom);
  int IntersectClipRect(LPCRECT rect) { return IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom); }
  int ExcludeClipRect(int left, int top, int right, int bottom);
  int ExcludeClipRect(LPCRECT rect) { return ExcludeClipRect(rect->left, rect->top, rect->right, rect->bottom); }
  int OffsetClipRgn(int dx, int dy);
  // The bounding box of what can be drawn (clip and surface), logical units.
  int GetClipBox(LPRECT rect) const;
  // The current clip region into region (which must exist); 0 when none is
  // set, 1 when copied, -1 on error.
  int GetClipRgn(CRgn* region) const;
  BOOL RectVisible(LPCRECT rect) const;
  BOOL PtVisible(int x, int y) const;

  // ---- Text ----
  BOOL TextOut(int x, int y, const CString& text);
  BOOL TextOut(int x, int y, LPCTSTR text, int count);
  BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, const CString& text, const int* dx = nullptr);
  BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCTSTR text, UINT count, const int* dx);
  // The height of the text drawn (with DT_CALCRECT: measured, rect set to it).
  int DrawText(const CString& text, LPRECT rect, UINT format);
  int DrawText(LPCTSTR text, int count, LPRECT rect, UINT format);
  CSize GetTextExtent(const CString& text) const;
  CSize GetTextExtent(LPCTSTR text, int count) const;
  CSize GetOutputTextExtent(const CString& text) const { return GetTextExtent(text); }
  CSize GetTabbedTextExtent(const CString& text, int tabCount, const int* tabStops) const;
  BOOL GetTextMetrics(LPTEXTMETRIC metrics) const;
  BOOL GetCharWidth(UINT firstChar, UINT lastChar, int* widths) const;
  int GetTextFace(int count, LPTSTR face) const;
  CString GetTextFace() const;

  // ---- Icons and state drawing ----
  BOOL DrawIcon(int x, int y, HICON icon);
  BOOL DrawIcon(POINT p, HICON icon) { return DrawIcon(p.x, p.y, icon); }
  // DST_ICON or DST_BITMAP with DSS_NORMAL or DSS_DISABLED (embossed grey).
  BOOL DrawState(CPoint pt, CSize size, HICON icon, UINT flags, CBrush* brush = nullptr);
  BOOL DrawState(CPoint pt, CSize size, CBitmap* bitmap, UINT flags, CBrush* brush = nullptr);

  // ---- Printing (on printer and PDF DCs; see QtBridge.h) ----
  int StartDoc(LPCTSTR docName);
  int StartPage();
  int EndPage();
  int EndDoc();
  int AbortDoc();
  BOOL IsPrinting() const;

  // Platform state; reached through QtBridge.h only.
  std::unique_ptr<GdiDCState> m_pState;
};

// Free forms of the DIB transfers for the imaging kit's callers.
int StretchDIBits(HDC hdc, int x, int y, int width, int height, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
int SetStretchBltMode(HDC hdc, int mode);
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF SetBkColor(HDC hdc, COLORREF color);
int GetDeviceCaps(HDC hdc, int index);
