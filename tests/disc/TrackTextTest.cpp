/*
 * Checks CTrackText's functions against literal strings: rows built from a disc's table, titles
 * merged into existing rows, and rows built from name and time arrays. A complete row is the
 * number, \b, the title, \b, a space and the time, then \b. Since \b separates the fields, one
 * inside a title would split the row. The two larger tests loop over named cases, and SCOPED_TRACE
 * puts the case's name into a failure message.
 */
#include <gtest/gtest.h>

#include "disc/TrackText.h"
#include "tests/disc/DiscFixtures.h"

using namespace discfixtures;

TEST(TrackText, WritesTheTrackTimesOfATable) {
  struct Case {
    const char* name;
    std::vector<BYTE> toc;
    // Titles are taken over by position, while number and time are made anew: "7. First 9:99"
    // becomes "1. First 1:00".
    CString oldText;
    const char* suffix;
    CString text;
    // In seconds, and not always the sum of the rows, because frames shorten a row but not the
    // total. The first case's rows add up to 626 against a total of 628; from 0:02 frame 30 to
    // 3:02 frame 10 the row says 2:59, the total 180.
    int total;
  };
  // MakeToc's entries give control, minute, second and frame, the last one being the disc's end:
  // 0:02 to 3:00 makes 178 seconds. In the "too close" case the starts are 58 seconds apart, so
  // taking off 150 would go negative; the time stops at 0, and the data track adds neither row nor
  // seconds.
  std::vector<Case> cases = {
      {"three tracks into an empty list, frames correcting the seconds", LoadToc("audio.hex"), "", "",
       "1. \bTrack 1\b 4:08\b2. \bTrack 2\b 2:49\b3. \bTrack 3\b 3:29\b", 628},
      {"placeholders name the disc", MakeToc(1, {{0x10, 0, 2, 0}}, {0x10, 3, 0, 0}), "", " - Disc 2",
       "1. \bTrack 1 - Disc 2\b 2:58\b", 178},
      {"old titles kept, numbers renewed, rows past the disc dropped", MakeToc(1, {{0x10, 0, 2, 0}, {0x10, 1, 2, 0}}, {0x10, 2, 2, 0}),
       "7. \bFirst\b 9:99\b8. \bSecond\b\b9. \bThird\b 1:00\b", "", "1. \bFirst\b 1:00\b2. \bSecond\b 1:00\b", 120},
      {"an old list shorter than the disc", MakeToc(1, {{0x10, 0, 2, 0}, {0x10, 1, 2, 0}}, {0x10, 2, 2, 0}),
       "1. \bOnly\b 0:01\b", "", "1. \bOnly\b 1:00\b2. \bTrack 2\b 1:00\b", 120},
      {"an audio track before a data track loses 150 seconds", LoadToc("mixed-mode.hex"), "", "",
       "1. \bTrack 1\b 39:58\b2. \bTrack 2\b 2:30\b", 2398 + 150},
      {"a data track first gets no row", LoadToc("data-first.hex"), "", "",
       "1. \bTrack 1\b 4:00\b2. \bTrack 2\b 6:00\b", 600},
      {"exactly three minutes with a later start frame", MakeToc(1, {{0x10, 0, 2, 30}}, {0x10, 3, 2, 10}), "", "",
       "1. \bTrack 1\b 2:59\b", 180},
      {"seconds below ten", MakeToc(1, {{0x10, 0, 2, 0}}, {0x10, 1, 7, 0}), "", "", "1. \bTrack 1\b 1:05\b", 65},
      {"a data track too close for the gap", MakeToc(1, {{0x10, 0, 2, 0}, {0x14, 1, 0, 0}}, {0x14, 5, 0, 0}), "", "",
       "1. \bTrack 1\b 0:00\b", 0},
      {"a data disc", LoadToc("data.hex"), "1. \bOld\b 1:00\b", "", "", 0},
      {"no table", std::vector<BYTE>(4, 0), "1. \bOld\b 1:00\b", "", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> toc = TocBuffer(c.toc);
    // Starts at -1 so that the cases expecting 0 show the total was really written.
    int total = -1;
    EXPECT_EQ(CTrackText::BuildTrackTimes(toc.data(), c.oldText, c.suffix, total), c.text);
    EXPECT_EQ(total, c.total);
  }
}

TEST(TrackText, FormatsTimes) {
  EXPECT_EQ(CTrackText::FormatTotalTime(628), "10:28\b");
  EXPECT_EQ(CTrackText::FormatTotalTime(65), "1:05\b");
  EXPECT_EQ(CTrackText::FormatTotalTime(0), "0:00\b");
  // Unlike the total, a track time begins with the space that follows the title's \b in a row.
  EXPECT_EQ(CTrackText::FormatTrackTime(2, 9), " 2:09\b");
  EXPECT_EQ(CTrackText::FormatTrackTime(12, 30), " 12:30\b");
}

TEST(TrackText, MergesRecordTitlesIntoTheRows) {
  const CString rows = "1. \bTrack 1\b 4:08\b2. \bTrack 2\b 2:49\b3. \bTrack 3\b 3:29\b4. \bTrack 4\b 1:00\b";
  struct Case {
    const char* name;
    // Matched to rows by position; surplus titles add no rows, and a row cut short gets its
    // missing separators with an empty time.
    std::vector<CString> titles;
    CString trackList;
    CString merged;
  } cases[] = {
      {"every row", {"One", "Two", "Three", "Four"}, rows,
       "1. \bOne\b 4:08\b2. \bTwo\b 2:49\b3. \bThree\b 3:29\b4. \bFour\b 1:00\b"},
      {"titles for the first two rows keep the others", {"One", "Two"}, rows,
       "1. \bOne\b 4:08\b2. \bTwo\b 2:49\b3. \bTrack 3\b 3:29\b4. \bTrack 4\b 1:00\b"},
      {"more titles than rows", {"A", "B", "C"}, "1. \bX\b 1:00\b", "1. \bA\b 1:00\b"},
      {"titles cleaned", {"  Line\r\nbreak\tand\bback  "}, "1. \bX\b 1:00\b", "1. \bLine\rbreak and back\b 1:00\b"},
      {"an empty list", {"A"}, "", ""},
      {"a row cut short", {"A", "B"}, "1. \bX\b 1:00\b2. \bY", "1. \bA\b 1:00\b2. \bB\b\b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CStringArray titles;
    for (const CString& t : c.titles) titles.Add(t);
    EXPECT_EQ(CTrackText::MergeTrackTitles(c.trackList, titles), c.merged);
  }
}

TEST(TrackText, CleansFieldTexts) {
  // The closing \b turns into a space that stays in the result.
  EXPECT_EQ(CTrackText::CleanFieldText("The\tBand\r\nLive\b"), "The Band\rLive ");
}

TEST(TrackText, BuildsTheMp3Rows) {
  CStringArray names, times;
  names.Add("01 The Band-a Song");
  names.Add("My-song");
  times.Add("3:05");
  // An unknown time still leaves its leading space, so the row ends in "\b \b".
  times.Add("");
  EXPECT_EQ(CTrackText::BuildMp3TrackList(names, times), "1. \b01 The Band-a Song\b 3:05\b2. \bMy-song\b \b");
  EXPECT_EQ(CTrackText::BuildMp3TrackList(CStringArray(), CStringArray()), "");
}
