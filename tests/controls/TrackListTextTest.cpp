// The track-list text behind the Text Editor panel's grid and its track
// count box.
#include <gtest/gtest.h>

#include "controls/TrackListText.h"

namespace {

// Lays out text the way the track list stores it: every cell is followed by a 0x08 mark, the last
// one too, so an empty cell still takes its place. Three cells in a row, number, title and time,
// make one track.
CString List(std::initializer_list<const char*> cells) {
  CString s;
  for (const char* c : cells) {
    s += c;
    s += '\x08';
  }
  return s;
}

TEST(TrackListText, TypedCountsAreHeldToTheRangeOfTheBox) {
  // Only leading digits count, so "7 tracks" gives 7, while "x3" and an empty text fall back to 1.
  // The twelve-digit case exceeds a 32-bit int and has to end at 99 instead of wrapping.
  struct Case {
    const char* typed;
    int count;
  } cases[] = {{"150", 99}, {"0", 1}, {"", 1}, {"12", 12}, {"7 tracks", 7}, {"99", 99}, {"x3", 1}, {"100000000000", 99}};
  for (const auto& c : cases) EXPECT_EQ(tracktext::ParseCount(c.typed), c.count) << c.typed;
}

TEST(TrackListText, ResizingCutsBehindTheLastKeptTrackOrAppendsPlaceholders) {
  const CString three = List({"1. ", "One", " 3:10", "2. ", "Two", " 4:00", "3. ", "Three", " 2:22"});
  EXPECT_EQ(tracktext::Resize(three, 1, ""), List({"1. ", "One", " 3:10"}));
  EXPECT_EQ(tracktext::Resize(three, 3, ""), three);  // same count: unchanged
  // A placeholder repeats its one-based track number in all three cells, as two-digit seconds in
  // the time: track 4 gets " 0:04". The suffix goes to the title alone.
  EXPECT_EQ(tracktext::Resize(three, 5, " - Disc 2"),
            three + List({"4. ", "Track 4 - Disc 2", " 0:04", "5. ", "Track 5 - Disc 2", " 0:05"}));
  // Marks after the last complete track are dropped before appending.
  EXPECT_EQ(tracktext::Resize(List({"1. ", "One", " 1:00", "2. "}), 2, ""),
            List({"1. ", "One", " 1:00", "2. ", "Track 2", " 0:02"}));
  EXPECT_EQ(tracktext::CountTracks(List({"1. ", "One", " 1:00", "2. "})), 1);
}

TEST(TrackListText, MultiLineCellsTakeOneRowPerLineOfTheirTallestCell) {
  const CString s = List({"1. ", "Long\rtitle\r", " 3:00", "2. ", "Short", "", "3.\r ", "", "1:00"});
  // The tallest cell sets the rows: 3 + 1 + 2 = 6. A closing \r opens one more line, and an empty
  // line reads as " ", while a cell that has run out of lines gives "".
  const auto rows = tracktext::Rows(s);
  ASSERT_EQ(rows.size(), 6u);
  const struct {
    int track;
    const char *n, *t, *m;
  } want[] = {{1, "1. ", "Long", " 3:00"}, {1, "", "title", ""}, {1, "", " ", ""},
              {2, "2. ", "Short", " "},    {3, "3.", " ", "1:00"}, {3, " ", "", ""}};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].track, want[i].track) << i;
    EXPECT_EQ(rows[i].cells[0], want[i].n) << i;
    EXPECT_EQ(rows[i].cells[1], want[i].t) << i;
    EXPECT_EQ(rows[i].cells[2], want[i].m) << i;
  }
}

TEST(TrackListText, CellsAreReadWrittenSwappedAndRemovedInPlace) {
  CString s = List({"1. ", "One", " 3:10", "2. ", "Two", " 4:00", "3. ", "Three", " 2:22"});
  EXPECT_EQ(tracktext::GetCell(s, 2, 2), "Two");
  EXPECT_EQ(tracktext::GetCell(s, 4, 1), "");
  ASSERT_TRUE(tracktext::SetCell(s, 2, 2, "Two\rlines"));
  EXPECT_EQ(tracktext::GetCell(s, 2, 2), "Two\rlines");
  // Emptying a cell keeps its mark, otherwise all later cells would move up by one.
  ASSERT_TRUE(tracktext::SetCell(s, 1, 3, ""));
  EXPECT_EQ(s, List({"1. ", "One", "", "2. ", "Two\rlines", " 4:00", "3. ", "Three", " 2:22"}));
  EXPECT_FALSE(tracktext::SetCell(s, 9, 1, "x"));
  ASSERT_TRUE(tracktext::SwapCells(s, 2, 3, 3));
  EXPECT_EQ(tracktext::GetCell(s, 2, 3), " 2:22");
  EXPECT_EQ(tracktext::GetCell(s, 3, 3), " 4:00");
  // The remaining tracks keep their number cells, so "3. " now follows "1. ".
  ASSERT_TRUE(tracktext::RemoveTrack(s, 2));
  EXPECT_EQ(s, List({"1. ", "One", "", "3. ", "Three", " 4:00"}));
}

TEST(TrackListText, ATextWithoutItsLastMarksIsWalkedToItsEnd) {
  CString s = "1. \x08One\x08 3:1";  // the time cell has no end mark
  EXPECT_EQ(tracktext::GetCell(s, 1, 3), " 3:1");
  // Writing the unmarked last cell also supplies its missing mark.
  ASSERT_TRUE(tracktext::SetCell(s, 1, 3, " 3:10"));
  EXPECT_EQ(s, List({"1. ", "One", " 3:10"}));
  CString cut = "1. \x08One";
  ASSERT_TRUE(tracktext::RemoveTrack(cut, 1));
  EXPECT_EQ(cut, "");
}

}  // namespace
