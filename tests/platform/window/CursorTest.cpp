// The program's cursor resources: each id the program loads has its shape.
#include <gtest/gtest.h>

#include <QCursor>
#include <QImage>

#include "WindowTestUtil.h"
#include "platform/window/Cursor.h"

namespace {

TEST(CursorResources, EveryCursorTheProgramLoadsHasItsShape) {
  EnsureTestApp();
  struct Case {
    UINT id;
    Qt::CursorShape shape;
    QPoint hotSpot;  // for a cursor of our own
  };
  const Case cases[] = {
      {286, Qt::PointingHandCursor, {}},   // the hand over a link
      {417, Qt::BitmapCursor, {8, 3}},     // the I-beam for turned text
      {437, Qt::SplitHCursor, {}},         // the panels' sizing edges
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const auto* cursor = static_cast<const QCursor*>(AfxLoadCursor(c.id));
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->shape(), c.shape);
    if (c.shape != Qt::BitmapCursor) continue;
    EXPECT_EQ(cursor->hotSpot(), c.hotSpot);
    // Lying on its side: a stem through the hot spot, a bar at each end.
    const QImage image = cursor->pixmap().toImage();
    EXPECT_EQ(image.pixelColor(8, 3), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(1, 0), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(15, 6), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(8, 0).alpha(), 0);
  }
  EXPECT_EQ(AfxLoadCursor(1), nullptr);
}

}  // namespace
