// Applying a Read CD result to a label: the album fields, the linked items
// that show them, one undo step, and the disc of a double design.
#include <gtest/gtest.h>

#include "disc/ReadCDApply.h"
#include "tests/design/LayoutTestSupport.h"
#include "tests/disc/DiscFixtures.h"

using layouttest::LayoutFixture;

namespace {

// Answers the question which disc to write: a positive answer becomes the current disc, while -1,
// a cancel, leaves it alone. asked counts the questions.
class AskingHost : public CReadCDApplyHost {
 public:
  int GetCurrentDisc() override { return current; }
  int AskDisc() override {
    ++asked;
    if (answer > 0) current = answer;
    return answer;
  }
  int current = 1;
  int answer = 1;
  int asked = 0;
};

// Three audio tracks at 00:02:00, 04:10:30 and 07:00:10, lead-out 10:30:00.
std::vector<BYTE> ThreeTracks() {
  // Track times are differences at 75 frames a second: 04:10:30 - 00:02:00 is 4:08:30, shown as
  // 4:08; the next two are 2:49:55 and 3:29:65. Frames are dropped for each track, so the shown
  // times add up to 10:26 while the whole disc gives 10:28.
  return discfixtures::TocBuffer(
      discfixtures::MakeToc(1, {{0x10, 0, 2, 0}, {0x10, 4, 10, 30}, {0x10, 7, 0, 10}}, {0x10, 10, 30, 0}));
}

// Two titles for three tracks, and a tab, a line break and outer spaces in the texts: one record
// tests both the clean-up and the made-up name of track 3.
CFreedbRecord Record() {
  CFreedbRecord r;
  r.m_strArtist = "The\tBand\r\nLive";
  r.m_strTitle = "The Album";
  r.m_strGenre = "Rock";
  r.m_nYear = 1999;
  r.m_arTrackTitles.Add(" One ");
  r.m_arTrackTitles.Add("Two");
  return r;
}

struct Label {
  LayoutFixture f;
  AskingHost host;
  // Members are built in the order they are declared, so f and host must stand above apply, which
  // is built from them.
  CReadCDApply apply{f.view, host};
  CRichChild* artist;
  CRichChild* tracks;
  CRichChild* time;
  CRichChild* artist2;
  CRichChild* tracks2;

  Label() {
    artist = Linked("Text", "Artist", "Old Artist\b");
    tracks = Linked("Track", "Track List", "1. \bOld One\b 9:99\b");
    time = Linked("Text", "Time", "0:00\b");
    artist2 = Linked("Text", "Artist - Disc 2", "Old Artist 2\b");
    tracks2 = Linked("Track", "Track List - Disc 2", "1. \bOld Two\b 9:99\b");
    // Copies each item's text to the field of the same name. Both sides then start equal, and a
    // test can tell an untouched field by its old text.
    for (const char* name : {"Artist", "Track List", "Time", "Artist - Disc 2", "Track List - Disc 2"})
      f.view.SetFieldText(name, f.view.FindItem(name)->GetText(), FALSE);
  }
  CRichChild* Linked(const char* kind, const char* name, const char* text) {
    CRichChild* item = f.Add(kind, "Back Cover", text, 0, 0, 3000, 2000);
    item->m_strName = name;
    item->m_bLinkText = 1;
    return item;
  }
  CString Field(const char* name) { return f.view.GetFieldText(name); }
};

}  // namespace

TEST(ReadCDApply, RecordFillsTheFieldsAndTheLinkedItemsAsOneStep) {
  Label l;
  const std::vector<BYTE> toc = ThreeTracks();
  const CFreedbRecord record = Record();
  // The last argument chooses between the whole record (FALSE) and the track times alone (TRUE).
  ASSERT_TRUE(l.apply.ApplyRecord(toc.data(), &record, FALSE));
  EXPECT_EQ(l.host.asked, 0);  // a single design asks for no disc
  // The tab has become a space and the CR LF pair a single CR, with \b closing the value.
  EXPECT_EQ(l.Field("Artist"), "The Band\rLive\b");
  EXPECT_EQ(l.Field("Title"), "The Album\b");
  EXPECT_EQ(l.Field("Genre"), "Rock\b");
  EXPECT_EQ(l.Field("Year"), "1999\b");
  EXPECT_EQ(l.Field("Time"), "10:28\b");
  const CString rows = "1. \bOne\b 4:08\b2. \bTwo\b 2:49\b3. \bTrack 3\b 3:29\b";
  EXPECT_EQ(l.Field("Track List"), rows);
  // The linked items show the fields, formats for every character.
  EXPECT_EQ(l.artist->GetText(), "The Band\rLive\b");
  EXPECT_EQ(l.tracks->GetText(), rows);
  // The new text is longer than the old one, so the arrays with one entry a character must have
  // grown with it.
  EXPECT_EQ(l.tracks->m_arFonts.GetSize(), rows.GetLength());
  EXPECT_EQ(l.tracks->m_arUnderline.GetSize(), rows.GetLength());
  EXPECT_EQ(l.time->GetText(), "10:28\b");
  EXPECT_EQ(l.artist2->GetText(), "Old Artist 2\b");
  ASSERT_EQ(l.f.view.m_undoSteps.GetSize(), 1);
  // Undo gives the items their texts back.
  l.f.view.OnEditUndo();
  EXPECT_EQ(l.artist->GetText(), "Old Artist\b");
  EXPECT_EQ(l.tracks->GetText(), "1. \bOld One\b 9:99\b");
  EXPECT_EQ(l.time->GetText(), "0:00\b");
}

TEST(ReadCDApply, OnlyTheTrackTimes) {
  Label l;
  const std::vector<BYTE> toc = ThreeTracks();
  const CFreedbRecord record = Record();
  ASSERT_TRUE(l.apply.ApplyRecord(toc.data(), &record, TRUE));
  EXPECT_EQ(l.Field("Artist"), "Old Artist\b");
  EXPECT_EQ(l.artist->GetText(), "Old Artist\b");
  // Row 1 keeps its old title and takes the new time. Rows 2 and 3 had no title before and get a
  // made-up one, even though the record has Two for the second.
  EXPECT_EQ(l.Field("Track List"), "1. \bOld One\b 4:08\b2. \bTrack 2\b 2:49\b3. \bTrack 3\b 3:29\b");
  EXPECT_EQ(l.time->GetText(), "10:28\b");
  EXPECT_EQ(l.f.view.m_undoSteps.GetSize(), 1);
}

TEST(ReadCDApply, DoubleDesignWritesTheChosenDisc) {
  const std::vector<BYTE> toc = ThreeTracks();
  const CFreedbRecord record = Record();
  {
    SCOPED_TRACE("disc 2");
    Label l;
    l.f.view.m_strDiscMode = "Double";
    l.host.answer = 2;
    ASSERT_TRUE(l.apply.ApplyRecord(toc.data(), &record, FALSE));
    EXPECT_EQ(l.host.asked, 1);
    EXPECT_EQ(l.Field("Artist - Disc 2"), "The Band\rLive\b");
    EXPECT_EQ(l.Field("Time - Disc 2"), "10:28\b");
    // The disc suffix goes on the field names and also on the made-up name of track 3.
    EXPECT_EQ(l.Field("Track List - Disc 2"), "1. \bOne\b 4:08\b2. \bTwo\b 2:49\b3. \bTrack 3 - Disc 2\b 3:29\b");
    EXPECT_EQ(l.artist2->GetText(), "The Band\rLive\b");
    EXPECT_EQ(l.Field("Artist"), "Old Artist\b");
    EXPECT_EQ(l.Field("Track List"), "1. \bOld One\b 9:99\b");
  }
  {
    SCOPED_TRACE("disc 1");
    Label l;
    l.f.view.m_strDiscMode = "Double";
    // Disc 2 is current before the question, so the result shows that the answer decides and not
    // the earlier state.
    l.host.current = 2;
    l.host.answer = 1;
    ASSERT_TRUE(l.apply.ApplyRecord(toc.data(), &record, FALSE));
    EXPECT_EQ(l.Field("Artist"), "The Band\rLive\b");
    EXPECT_EQ(l.Field("Track List - Disc 1"), "1. \bOne\b 4:08\b2. \bTwo\b 2:49\b3. \bTrack 3 - Disc 1\b 3:29\b");
    EXPECT_EQ(l.Field("Artist - Disc 2"), "Old Artist 2\b");
  }
  {
    SCOPED_TRACE("the choice cancelled");
    Label l;
    l.f.view.m_strDiscMode = "Double";
    l.host.answer = -1;
    // A cancelled choice must return before a field is written or an undo step is recorded.
    EXPECT_FALSE(l.apply.ApplyRecord(toc.data(), &record, FALSE));
    EXPECT_EQ(l.Field("Artist"), "Old Artist\b");
    EXPECT_EQ(l.Field("Track List"), "1. \bOld One\b 9:99\b");
    EXPECT_EQ(l.f.view.m_undoSteps.GetSize(), 0);
  }
  {
    SCOPED_TRACE("a single design after a double one: disc 1");
    Label l;
    // The host still says disc 2, but the view is not set to Double, so that number must be
    // ignored and the plain fields written.
    l.host.current = 2;
    ASSERT_TRUE(l.apply.ApplyRecord(toc.data(), &record, FALSE));
    EXPECT_EQ(l.Field("Artist"), "The Band\rLive\b");
    EXPECT_EQ(l.Field("Artist - Disc 2"), "Old Artist 2\b");
  }
}

TEST(ReadCDApply, Mp3ListReplacesTheTrackListAndLeavesTheTime) {
  Label l;
  CStringArray names, times;
  names.Add("01 First");
  names.Add("02 Second");
  times.Add("3:05");
  times.Add("");
  ASSERT_TRUE(l.apply.ApplyMp3List(names, times));
  // Names and times pair up by index. An empty time still gets its cell, a space and \b, so both
  // rows have the same number of parts.
  const CString rows = "1. \b01 First\b 3:05\b2. \b02 Second\b \b";
  EXPECT_EQ(l.Field("Track List"), rows);
  EXPECT_EQ(l.tracks->GetText(), rows);
  EXPECT_EQ(l.Field("Time"), "0:00\b");
  EXPECT_EQ(l.f.view.m_undoSteps.GetSize(), 1);
  l.f.view.OnEditUndo();
  EXPECT_EQ(l.tracks->GetText(), "1. \bOld One\b 9:99\b");
}
