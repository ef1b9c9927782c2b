// The Read CD track list's "Use Tag" images, drawn here: an empty box, a
// ticked box and a grey box, 11 x 11 pixels on magenta (the transparent
// colour), each a 24-bit BMP file in memory made once when first asked for.
#include <map>
#include <mutex>
#include <vector>

#include "res/DiscIds.h"

namespace {

struct Rgb {
  BYTE r, g, b;
};
constexpr int kSize = 11;
constexpr Rgb kMagenta{255, 0, 255};

std::vector<BYTE> Box(UINT id) {
  Rgb px[kSize][kSize];
  const bool grey = id == IDB_USETAG_NONE;
  const Rgb frame = grey ? Rgb{160, 160, 160} : Rgb{64, 64, 64};
  const Rgb inside = grey ? Rgb{212, 208, 200} : Rgb{255, 255, 255};
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const bool edge = x == 0 || y == 0 || x == kSize - 1 || y == kSize - 1;
      px[y][x] = edge ? frame : inside;
    }
  // The box's outer corners stay transparent.
  px[0][0] = px[0][kSize - 1] = px[kSize - 1][0] = px[kSize - 1][kSize - 1] = kMagenta;
  if (id == IDB_USETAG_YES) {
    const Rgb tick{0, 0, 0};
    // A tick three pixels thick: down from (2,4) to (4,6), up to (8,2).
    for (int t = 0; t < 3; ++t) {
      for (int i = 0; i <= 2; ++i) px[4 + i + t][2 + i] = tick;
      for (int i = 1; i <= 4; ++i) px[6 - i + t][4 + i] = tick;
    }
  }
  const int stride = (kSize * 3 + 3) & ~3;
  std::vector<BYTE> out(54 + static_cast<std::size_t>(stride) * kSize, 0);
  auto put32 = [&](std::size_t at, unsigned v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<BYTE>(v >> (8 * i));
  };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, static_cast<unsigned>(out.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, kSize);
  put32(22, kSize);
  out[26] = 1;
  out[28] = 24;
  put32(34, static_cast<unsigned>(stride * kSize));
  for (int y = 0; y < kSize; ++y) {
    BYTE* row = &out[54 + static_cast<std::size_t>(kSize - 1 - y) * stride];  // bottom-up
    for (int x = 0; x < kSize; ++x) {
      row[x * 3 + 0] = px[y][x].b;
      row[x * 3 + 1] = px[y][x].g;
      row[x * 3 + 2] = px[y][x].r;
    }
  }
  return out;
}

}  // namespace

bool LoadDiscBitmap(UINT id, const BYTE** data, std::size_t* size) {
  if (id != IDB_USETAG_YES && id != IDB_USETAG_NO && id != IDB_USETAG_NONE) return false;
  static std::mutex lock;
  static std::map<UINT, std::vector<BYTE>> cache;
  std::lock_guard<std::mutex> guard(lock);
  auto it = cache.find(id);
  if (it == cache.end()) it = cache.emplace(id, Box(id)).first;
  *data = it->second.data();
  *size = it->second.size();
  return true;
}
