/*
 * Pins exact results for the array, list, rectangle and record types on small inputs. Each test
 * builds its own local objects, so no state passes between tests and their order does not matter.
 * Steps inside a test do depend on each other, because most checks read what the calls above them
 * left behind. Access outside an array or to an empty list is expected to throw CIndexException.
 */
#include <gtest/gtest.h>

#include "platform/Core.h"

TEST(Arrays, IndexOutOfRangeThrows) {
  CWordArray words;
  words.Add(1);
  words.Add(2);
  EXPECT_EQ(words[1], 2);
  EXPECT_THROW(words.GetAt(2), CIndexException);
  EXPECT_THROW(words.GetAt(-1), CIndexException);
  EXPECT_THROW(words.SetAt(5, 1), CIndexException);
  // Index 1 is valid, but two elements from there would reach index 2 of a two-element array, so
  // the whole range is checked and not just its start.
  EXPECT_THROW(words.RemoveAt(1, 2), CIndexException);
  CStringArray strings;
  EXPECT_THROW(strings[0], CIndexException);
  CObArray objects;
  EXPECT_THROW(objects.ElementAt(0), CIndexException);
}

TEST(Arrays, InsertRemoveAndGrow) {
  CDWordArray a;
  a.SetSize(2);
  EXPECT_EQ(a[0], 0u);
  // Two copies of 7 go in at index 1, so {0, 0} becomes {0, 7, 7, 0}. Removing two from index 0
  // then leaves {7, 0}.
  a.InsertAt(1, 7, 2);
  EXPECT_EQ(a.GetSize(), 4);
  EXPECT_EQ(a[1], 7u);
  EXPECT_EQ(a[2], 7u);
  a.RemoveAt(0, 2);
  EXPECT_EQ(a.GetSize(), 2);
  EXPECT_EQ(a[0], 7u);
  a.SetAtGrow(5, 9);
  EXPECT_EQ(a.GetSize(), 6);
  EXPECT_EQ(a.GetUpperBound(), 5);
  CPtrArray p;
  p.SetSize(3);
  EXPECT_EQ(p[2], nullptr);
}

TEST(List, PositionsWalkBothWays) {
  CStringList list;
  list.AddTail("b");
  list.AddHead("a");
  POSITION c = list.AddTail("c");
  list.InsertBefore(c, "bb");
  std::string walked;
  // GetNext returns the element at pos and moves pos on; pos turns null after the tail, which ends
  // the loop.
  for (POSITION pos = list.GetHeadPosition(); pos;) walked += list.GetNext(pos).GetString();
  EXPECT_EQ(walked, "abbbc");
  walked.clear();
  for (POSITION pos = list.GetTailPosition(); pos;) walked += list.GetPrev(pos).GetString();
  EXPECT_EQ(walked, "cbbba");
  list.RemoveAt(list.Find("bb"));
  EXPECT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.RemoveHead(), "a");
  EXPECT_EQ(list.RemoveTail(), "c");
  EXPECT_EQ(list.GetHead(), "b");
  list.RemoveAll();
  EXPECT_THROW(list.GetHead(), CIndexException);
  EXPECT_THROW(list.GetAt(nullptr), CIndexException);
}

TEST(Geometry, RectangleRules) {
  CRect r(10, 20, 30, 40);
  EXPECT_EQ(r.Width(), 20);
  EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
  EXPECT_FALSE(r.PtInRect(CPoint(30, 25)));  // right edge is outside
  EXPECT_FALSE(r.PtInRect(CPoint(15, 40)));  // so is the bottom
  EXPECT_EQ(r.CenterPoint(), CPoint(20, 30));

  // Left 30 lies beyond right 10, so the rectangle counts as empty until NormalizeRect swaps the
  // edges.
  CRect n(30, 40, 10, 20);
  EXPECT_TRUE(n.IsRectEmpty());
  n.NormalizeRect();
  EXPECT_EQ(n, r);

  CRect i;
  EXPECT_TRUE(i.IntersectRect(CRect(0, 0, 15, 25), r));
  EXPECT_EQ(i, CRect(10, 20, 15, 25));
  EXPECT_FALSE(i.IntersectRect(CRect(0, 0, 10, 10), r));  // touching edges share nothing
  // The failed intersection also clears i, which still held (10, 20, 15, 25) from the call before.
  EXPECT_TRUE(i.IsRectNull());

  CRect u;
  EXPECT_TRUE(u.UnionRect(CRect(0, 0, 5, 5), r));
  EXPECT_EQ(u, CRect(0, 0, 30, 40));
  EXPECT_TRUE(u.UnionRect(CRect(), r));  // an empty rectangle adds nothing
  EXPECT_EQ(u, r);

  CRect g = r;
  g.InflateRect(2, 3);
  EXPECT_EQ(g, CRect(8, 17, 32, 43));
  g.DeflateRect(2, 3);
  g.OffsetRect(-10, -20);
  EXPECT_EQ(g, CRect(0, 0, 20, 20));
  EXPECT_EQ(g.TopLeft(), CPoint(0, 0));
  g.BottomRight() = CPoint(5, 6);
  EXPECT_EQ(g, CRect(0, 0, 5, 6));
}

TEST(Records, FixedLayouts) {
  LOGFONT lf;
  EXPECT_EQ(sizeof lf, 60u);
  EXPECT_EQ(offsetof(LOGFONT, lfFaceName), 28u);
  for (char c : lf.lfFaceName) EXPECT_EQ(c, 0);
  // Red sits in the lowest byte: 1 + (2 << 8) + (3 << 16) is 0x030201.
  EXPECT_EQ(RGB(1, 2, 3), 0x030201u);
  EXPECT_EQ(GetBValue(RGB(1, 2, 3)), 3);
  EXPECT_EQ(sizeof(WINDOWPLACEMENT), 44u);
}
