// The drawn icon strips: each holds one picture per index its users ask
// for, every picture its own, and the properties bar's pictures that are
// on differ from those that are off.
#include <gtest/gtest.h>

#include <QImage>
#include <set>

#include "res/Resources.h"
#include "res/ShellIds.h"

namespace {

QImage Strip(UINT id) {
  const BYTE* data = nullptr;
  std::size_t size = 0;
  if (!LoadProgramBitmap(id, &data, &size)) return QImage();
  return QImage::fromData(data, static_cast<int>(size), "BMP").convertToFormat(QImage::Format_RGB32);
}

// The cell's pixels as one key, and whether anything but the key colour
// is drawn in it.
std::string Cell(const QImage& strip, int i, int side, bool* drawn) {
  std::string key;
  *drawn = false;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const QRgb p = strip.pixel(i * side + x, y);
      if (p != qRgb(255, 0, 255)) *drawn = true;
      key.append(reinterpret_cast<const char*>(&p), sizeof p);
    }
  return key;
}

TEST(IconStrips, EveryIndexHasAPictureOfItsOwn) {
  struct Case {
    UINT id;
    int count;
    int side;
    int distinct;  // the dialogs' strip has help twice (10 and 25)
  } cases[] = {{IDB_PROPBAR, 12, 19, 12}, {IDB_PROPBAR_HOT, 12, 19, 12}, {IDB_TOOL_ICONS, 41, 19, 41},
               {IDB_DIALOG_ICONS, 26, 16, 25}};
  for (const Case& c : cases) {
    const QImage strip = Strip(c.id);
    ASSERT_FALSE(strip.isNull()) << c.id;
    EXPECT_EQ(strip.width(), c.count * c.side) << c.id;
    EXPECT_EQ(strip.height(), c.side) << c.id;
    std::set<std::string> seen;
    for (int i = 0; i < c.count; ++i) {
      bool drawn = false;
      seen.insert(Cell(strip, i, c.side, &drawn));
      EXPECT_TRUE(drawn) << c.id << " picture " << i;
    }
    EXPECT_EQ(static_cast<int>(seen.size()), c.distinct) << c.id;
  }
}

TEST(IconStrips, APropertiesPictureThatIsOnLiesOnAPressedTile) {
  const QImage strip = Strip(IDB_PROPBAR);
  ASSERT_EQ(strip.width(), 12 * 19);
  // Off: bold, italic, underline 0-2, alignments 6-8; on: 3-5 and 9-11.
  for (int off : {0, 1, 2, 6, 7, 8}) {
    const int on = off + 3;
    EXPECT_EQ(strip.pixel(off * 19 + 2, 2), qRgb(255, 0, 255)) << off;
    EXPECT_NE(strip.pixel(on * 19 + 2, 2), qRgb(255, 0, 255)) << on;
  }
}

}  // namespace
