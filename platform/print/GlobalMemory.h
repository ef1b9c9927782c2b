// Movable memory blocks with a reported size, as the printing records keep
// their device names and device modes. A handle is a pointer to the block;
// the block's size is exactly the size it was allocated with.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/system/Types.h"

struct GlobalBlock {
  std::vector<BYTE> bytes;
  int locks = 0;
};
using HGLOBAL = GlobalBlock*;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// The largest block handed out; a larger request fails (null).
constexpr std::size_t kGlobalBlockLimit = 16u << 20;

// A zero-filled block, null when the size is past the limit.
HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);
// Frees the block; returns null (also for a null handle).
HGLOBAL GlobalFree(HGLOBAL block);
// 0 for a null handle.
std::size_t GlobalSize(HGLOBAL block);
// The block's bytes (null for a null or empty block); each lock is undone by
// one GlobalUnlock.
void* GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
