/*
 * Implements memory handles as heap objects whose vector holds the bytes and whose counter tracks
 * locks.
 */
#include "platform/print/GlobalMemory.h"

#include <new>

HGLOBAL GlobalAlloc(UINT, std::size_t bytes) {
  if (bytes > kGlobalBlockLimit) return nullptr;
  auto* block = new (std::nothrow) GlobalBlock;
  if (!block) return nullptr;
  // The vector allocates separately and can throw; the block is then deleted and the failure
  // becomes null too.
  try {
    block->bytes.assign(bytes, 0);
  } catch (const std::bad_alloc&) {
    delete block;
    return nullptr;
  }
  return block;
}

HGLOBAL GlobalFree(HGLOBAL block) {
  delete block;
  return nullptr;
}

std::size_t GlobalSize(HGLOBAL block) { return block ? block->bytes.size() : 0; }

void* GlobalLock(HGLOBAL block) {
  if (!block || block->bytes.empty()) return nullptr;
  ++block->locks;
  return block->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL block) {
  if (!block || block->locks == 0) return FALSE;
  return --block->locks > 0;
}
