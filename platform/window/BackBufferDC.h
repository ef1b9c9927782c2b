// Platform-internal: device contexts on a window's back buffer.
#pragma once

#include <QRegion>
#include <memory>

#include "platform/window/Wnd.h"

// A device context that draws into the window's back buffer, clipped to the
// region (empty: the whole client area). Drawing marks the buffer in use,
// so that painting copies it out.
using BufferDCPtr = std::unique_ptr<CDC, void (*)(CDC*)>;
BufferDCPtr MakeBackBufferDC(CWnd* wnd, const QRegion& clip);
// Fills part of the back buffer with a solid colour.
void FillBackBuffer(CWnd* wnd, const RECT& rect, COLORREF color);
