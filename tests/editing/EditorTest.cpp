/*
 * Drives the text editor through key messages, clicks and direct calls and checks the resulting
 * selection, text, character formats and undo steps. Two fixtures put one item on the canvas, a
 * three-line text or a track list, lay it out with fixed metrics and select it, so positions can
 * be worked out by hand. Keys pass through the view's key handling, while typed characters first
 * gather in the host and enter the text only when InsertTypedText is called. Positions count every
 * character, line breaks and cell separators included, and a caret is a selection whose two ends
 * are equal. The last tests cover linked items, which take their text from a design field.
 */
#include "EditingTestSupport.h"

#include "design/RichChild.h"

using namespace edittest;

namespace {

// "abc", "defgh" and "ij" on three lines.
const char kThreeLines[] = "abc\rdefgh\rij\b";

struct TextFixture : CanvasFixture {
  TextFixture() { text = Select(Add("Text", "Front Cover", kThreeLines, 500, 500, 3000, 2000, 400)); }
  // Sets the anchor as well as the selection, because Shift with an arrow grows the selection from
  // the anchor.
  void Caret(int at) {
    view.Editor().SetSelection(at, at);
    view.Editor().m_nAnchor = at;
  }
  CRichChild* text;
};

}  // namespace

// Positions in kThreeLines: abc is 0 to 2 with its break at 3, defgh is 4 to 8 with its break at
// 9, ij is 10 and 11, and the separator is 12. Up from 8 starts in column 4, which the first line
// lacks, so the caret lands on the break at 3; Down then returns to 8 because the column asked for
// is remembered. Home and End go to the ends of the whole text, not of the line.
TEST(Caret, MovesByCharacterLineAndEnds) {
  struct Case {
    const char* name;
    int from;
    std::vector<UINT> keys;
    int expected;
  };
  const std::vector<Case> cases = {
      {"right", 1, {VK_RIGHT}, 2},
      {"left", 1, {VK_LEFT}, 0},
      {"left at the start stays", 0, {VK_LEFT}, 0},
      {"right on the last character stays", 12, {VK_RIGHT}, 12},
      {"home", 7, {VK_HOME}, 0},
      {"end goes to the last character", 2, {VK_END}, 12},
      {"down keeps the column", 1, {VK_DOWN}, 5},
      {"up from a long line ends the short one", 8, {VK_UP}, 3},
      {"up then down comes back", 8, {VK_UP, VK_DOWN}, 8},
      {"down twice", 0, {VK_DOWN, VK_DOWN}, 10},
      {"down from the last line stays on it", 11, {VK_DOWN}, 11},
  };
  for (const Case& c : cases) {
    TextFixture f;
    f.Caret(c.from);
    for (UINT key : c.keys) f.Press(key);
    EXPECT_EQ(f.Sel(), std::make_pair(c.expected, c.expected)) << c.name;
    // Moving the caret must not record undo steps.
    EXPECT_EQ(f.view.m_undoSteps.GetSize(), 0) << c.name;
  }
}

TEST(Caret, ShiftExtendsAndShrinksTheSelection) {
  struct Case {
    const char* name;
    int from;
    std::vector<UINT> keys;
    std::pair<int, int> expected;
  };
  const std::vector<Case> cases = {
      {"shift right selects one character", 1, {VK_RIGHT}, {1, 2}},
      {"shift right then left is a caret again", 1, {VK_RIGHT, VK_LEFT}, {1, 1}},
      {"shift left from the anchor", 2, {VK_LEFT, VK_LEFT}, {0, 2}},
      {"shift left at the start only repaints", 0, {VK_LEFT}, {0, 0}},
      {"shift right at the last character only repaints", 12, {VK_RIGHT}, {12, 12}},
      {"shift down selects to the same column below", 1, {VK_DOWN}, {1, 5}},
      {"shift down twice keeps the column", 1, {VK_DOWN, VK_DOWN}, {1, 11}},
  };
  for (const Case& c : cases) {
    TextFixture f;
    f.Caret(c.from);
    for (UINT key : c.keys) f.Press(key, true);
    // GetSelection gives the lower position first, whichever end is the anchor: from 2, two steps
    // left read as 0 and 2. Down twice from 1 passes 5 and reaches 11, column 1 on each line.
    EXPECT_EQ(f.Sel(), c.expected) << c.name;
  }
}

TEST(Caret, ClicksPlaceTheCaretByHalvesAndDragsSelect) {
  TextFixture f;
  CObjectEditor& editor = f.view.Editor();
  CRichChild* part = f.view.FindItem("Front Cover");
  // Character cells are 200 thousandths of an inch wide here.
  auto at = [&](int x, int y) { return f.Client(part->m_nLeft + 500 + x, part->m_nTop + 500 + y); };
  // The second character's cell runs from 200 to 400 with its middle at 300, so 230 falls before
  // it and 330 after it.
  editor.PlaceCaret(f.text, at(230, 100), 0);
  EXPECT_EQ(f.Sel(), std::make_pair(1, 1));  // just left of b's middle
  editor.PlaceCaret(f.text, at(330, 100), 0);
  EXPECT_EQ(f.Sel(), std::make_pair(2, 2));  // right of b's middle
  // A point below the text counts on the last line: 250 is left of the middle of j, which starts
  // at 11.
  editor.PlaceCaret(f.text, at(250, 1700), 0);
  EXPECT_EQ(f.Sel(), std::make_pair(11, 11));  // below the last line
  editor.PlaceCaret(f.text, at(30, 100), 0);
  // The press at 30 sets the caret at 0. The drag ends on the second line at 430, just inside the
  // cell that starts at 400, so the position is 4 + 2 = 6.
  editor.ExtendSelection(at(430, 500));
  EXPECT_EQ(f.Sel(), std::make_pair(0, 6));
  // A right click inside the selection keeps it.
  editor.PlaceCaret(f.text, at(230, 100), 999);
  EXPECT_EQ(f.Sel(), std::make_pair(0, 6));
}

TEST(Typing, CharactersGoInAtTheCaretAsOneStepAndUndoRestoresTheText) {
  TextFixture f;
  // A font of its own starts at position 4, the first character of the second line, to show what
  // happens to a run when text goes in right at its start.
  f.text->m_arFonts[4] = new LOGFONT(layouttest::Font(500));
  f.Caret(4);
  // The carriage return is kept as a line break and 0xE9 as a letter, while the control codes 1,
  // 27 and 26 are dropped. Nothing enters the item yet.
  for (UINT ch : {UINT('X'), UINT('y'), 13u, 0xE9u, 1u, 27u, 26u}) f.Key(WM_CHAR, ch);
  EXPECT_EQ(f.editing.m_strTypedText, CString("Xy\r\xE9"));
  f.view.CanvasInput()->InsertTypedText(f.editing.m_strTypedText);
  // The literal is split after \xE9 because the d, e and f that follow would otherwise be read as
  // further hex digits.
  EXPECT_EQ(f.text->GetText(), CString("abc\rXy\r\xE9" "defgh\rij\b"));
  EXPECT_EQ(f.Sel(), std::make_pair(8, 8));
  EXPECT_EQ(f.view.m_undoSteps.GetSize(), 1);
  // 13 characters and 4 new ones make 17. The format arrays must grow with the text, since their
  // slots are matched to characters by index.
  for (CPtrArray* runs : {&f.text->m_arFonts, &f.text->m_arColors}) EXPECT_EQ(runs->GetSize(), 17);
  // At the start of a line the new characters took over its formatting.
  ASSERT_NE(f.text->m_arFonts[4], nullptr);
  EXPECT_EQ(static_cast<LOGFONT*>(f.text->m_arFonts[4])->lfHeight, 500);
  // An empty slot means that the run before it goes on, so the old line still shows the font now
  // held in slot 4.
  EXPECT_EQ(f.text->m_arFonts[8], nullptr);
  f.view.OnEditUndo();
  EXPECT_EQ(f.text->GetText(), CString(kThreeLines));
  EXPECT_EQ(f.Sel(), std::make_pair(4, 4));
}

TEST(Typing, BackspaceAndDeleteKeepSeparatorsAndRuns) {
  TextFixture f;
  // "abc" bold from b on.
  auto* bold = new LOGFONT(layouttest::Font(400));
  bold->lfWeight = 700;
  f.text->m_arFonts[1] = bold;
  f.Caret(2);
  // The bold run begins in the slot of the deleted character, so its font must pass to c, which
  // moves into position 1; otherwise c would lose its weight.
  f.Press(VK_BACK);  // deletes b, the first character of the bold run
  EXPECT_EQ(f.text->GetText(), CString("ac\rdefgh\rij\b"));
  ASSERT_NE(f.text->m_arFonts[1], nullptr);
  EXPECT_EQ(static_cast<LOGFONT*>(f.text->m_arFonts[1])->lfWeight, 700);  // c stays bold
  EXPECT_EQ(f.Sel(), std::make_pair(1, 1));
  f.Caret(11);
  f.Press(VK_DELETE);  // the last character, the separator, stays
  EXPECT_EQ(f.text->GetText(), CString("ac\rdefgh\rij\b"));
  f.Caret(0);
  f.Press(VK_DELETE);
  EXPECT_EQ(f.text->GetText(), CString("c\rdefgh\rij\b"));
  // Two steps for three key presses: the Delete on the final separator changed nothing and
  // recorded nothing.
  EXPECT_EQ(f.view.m_undoSteps.GetSize(), 2);
  f.view.OnEditUndo();
  f.view.OnEditUndo();
  EXPECT_EQ(f.text->GetText(), CString(kThreeLines));
  EXPECT_EQ(f.editing.m_bRelayoutSelection, 1);
}

TEST(Typing, ClipboardShortcutsRunOnceUntilAKeyIsReleased) {
  TextFixture f;
  f.view.Editor().SetSelection(0, 2);
  f.editing.control = true;
  f.editing.clipboardFormat = 1;  // text
  // Key is used here and not Press, which sends a release with each press and so could not show a
  // held key. The second V adds no command; its release lets the following C through.
  f.Key(WM_KEYDOWN, 'V');
  f.Key(WM_KEYDOWN, 'V');  // held: repeats do nothing
  f.Key(WM_KEYUP, 'V');
  f.Key(WM_KEYDOWN, 'C');
  f.editing.control = false;
  EXPECT_EQ(f.editing.commands, (std::vector<UINT>{57637, 57634}));
}

namespace {

// The choice of visible cells is set before Select, because Select lays the item out. Row asks the
// editor afresh on each call, so positions taken after an edit fit the new text, while a stored
// CTrackCells does not follow it.
struct TrackFixture : CanvasFixture {
  explicit TrackFixture(int count = 3, const char* numbers = "Track Numbers && Times") {
    CRichChild* item = Add("Track", "Front Cover", layouttest::Tracks(count), 500, 500, 6000, 4500, 200);
    item->m_strTrackNumbers = numbers;
    tracks = Select(item);
  }
  CTrackCells Row(int r) { return view.Editor().Row(tracks, r); }
  void Caret(int at) {
    view.Editor().SetSelection(at, at);
    view.Editor().m_nAnchor = at;
  }
  CRichChild* tracks;
};

}  // namespace

TEST(TrackList, SelectionsAcrossCellsCoverWholeCells) {
  TrackFixture f;
  CObjectEditor& editor = f.view.Editor();
  // Both ends lie inside a cell, but in different ones, so the range widens to the start of the
  // first cell and the end of the last. Cells are numbered within a row: the title is 2 and the
  // time is 3. A range within one cell, as further down, is kept to the character.
  editor.SetSelection(f.Row(0).titleStart + 1, f.Row(1).timeStart + 1);
  EXPECT_EQ(f.Sel(), std::make_pair(f.Row(0).titleStart, f.Row(1).timeEnd));
  EXPECT_EQ(editor.m_nAnchorCell, 2);
  EXPECT_EQ(editor.m_nEndCell, 3);
  editor.SetSelection(f.Row(1).titleStart, f.Row(1).titleStart + 1);
  EXPECT_EQ(f.Sel(), std::make_pair(f.Row(1).titleStart, f.Row(1).titleStart + 1));
}

TEST(TrackList, ShiftUpAndDownStepByTracks) {
  TrackFixture f;
  const int title = f.Row(0).titleStart;
  f.Caret(title);
  // Caret has put the anchor at the title's start; widening the selection afterwards gives the
  // state of a title selected whole.
  f.view.Editor().SetSelection(title, f.Row(0).titleEnd);
  f.Press(VK_DOWN, true);
  EXPECT_EQ(f.Sel(), std::make_pair(title, f.Row(1).titleEnd));
  f.Press(VK_UP, true);
  // Going back up onto the anchor's own track shrinks the selection to a caret, not to the whole
  // first title.
  EXPECT_EQ(f.Sel(), std::make_pair(title, title));
  f.Press(VK_UP, true);  // on the first track nothing changes
  EXPECT_EQ(f.Sel(), std::make_pair(title, title));
}

TEST(TrackList, ShiftRightAtTheEndOfATitleWithTimesHiddenTakesTheNextTitle) {
  TrackFixture f(3, "Track Numbers");
  const CTrackCells row0 = f.Row(0);
  f.Caret(row0.titleStart);
  f.view.Editor().SetSelection(row0.titleStart, row0.titleEnd);
  f.Press(VK_RIGHT, true);
  // The hidden time cell is no stop on the way: the step goes straight on to the next title and
  // takes it whole.
  EXPECT_EQ(f.Sel(), std::make_pair(row0.titleStart, f.Row(1).titleEnd));
}

TEST(TrackList, ArrowsSkipHiddenCellsAndTabGoesToTheNextTrack) {
  TrackFixture f(3, "Track Times");  // numbers hidden
  f.Caret(f.Row(1).titleStart);
  f.Press(VK_LEFT);
  // The number cell before this title is hidden, so Left passes over it to the end of the previous
  // track's time.
  EXPECT_EQ(f.Sel().first, f.Row(0).timeEnd);
  f.Press(VK_RIGHT);
  EXPECT_EQ(f.Sel().first, f.Row(1).titleStart);
  // Tab on the last track wraps round to the first and selects its whole title, even though the
  // caret stood inside a title.
  f.Caret(f.Row(2).titleStart + 1);
  f.Press(VK_TAB);
  EXPECT_EQ(f.Sel(), std::make_pair(f.Row(0).titleStart, f.Row(0).titleEnd));
}

TEST(TrackList, ABlockOfTitlesDeletesOnlyTheTitles) {
  TrackFixture f;
  // As text this range also runs over the times and numbers between the titles. Since it starts
  // and ends in title cells it counts as a column, and those cells and all separators must
  // survive.
  f.view.Editor().SetSelection(f.Row(0).titleStart, f.Row(2).titleEnd);
  f.view.Editor().DrawSelection(nullptr, FALSE, FALSE);
  f.Press(VK_DELETE);
  EXPECT_EQ(f.tracks->GetText(), CString("1. \b\b 0:01\b2. \b\b 0:02\b3. \b\b 0:03\b"));
}

TEST(TrackList, DeletingWholeTracksRenumbersTheRest) {
  struct Case {
    const char* name;
    int tracks;
    int first, last;  // rows deleted
    std::vector<std::string> numbers;  // of the first rows after the deletion
  };
  const std::vector<Case> cases = {
      {"track 2 of five", 5, 1, 1, {"1. ", "2. ", "3. ", "4. "}},
      {"track 10 of twelve", 12, 9, 9, {"9. ", "10. ", "11. "}},
      {"track 1 of ten", 10, 0, 0, {"1. ", "2. "}},
      {"tracks 2 and 3 of four", 4, 1, 2, {"1. ", "2. "}},
  };
  for (const Case& c : cases) {
    TrackFixture f(c.tracks);
    f.view.Editor().SetSelection(f.Row(c.first).numberStart, f.Row(c.last).timeEnd);
    f.Press(VK_DELETE);
    // The deletion of track 10 is checked from row 8, so that the unchanged 9 is seen next to the
    // old 11 and 12, which become 10 and 11. The other cases start at row 0.
    const int from = c.name == std::string("track 10 of twelve") ? 8 : 0;
    const INT_PTR rows = f.view.Editor().RowCount(f.tracks);
    EXPECT_EQ(rows, c.tracks - (c.last - c.first + 1)) << c.name;
    for (std::size_t k = 0; k < c.numbers.size(); ++k) {
      const CTrackCells row = f.Row(from + static_cast<int>(k));
      CString number;
      for (int i = row.numberStart; i < row.numberEnd; ++i) number += f.tracks->m_arChars[i];
      EXPECT_EQ(number.str(), c.numbers[k]) << c.name << " row " << from + k;
    }
    // Removing the rows and rewriting the numbers is one step, so a single Undo brings back both.
    EXPECT_EQ(f.view.m_undoSteps.GetSize(), 1) << c.name;
    f.view.OnEditUndo();
    EXPECT_EQ(f.tracks->GetText(), CString(layouttest::Tracks(c.tracks).c_str())) << c.name;
  }
}

TEST(TrackList, NumbersThatAreNotDigitsOrHaveThreeDigitsAreNotRenumbered) {
  {
    TrackFixture f(3);
    f.tracks->m_arChars[0] = "A";
    // The character was changed behind the editor's back, so the stored layout is cleared before
    // rows are asked for again.
    f.view.Editor().ClearLayout(f.tracks, TRUE);
    f.view.Editor().SetSelection(f.Row(1).numberStart, f.Row(1).timeEnd);
    f.Press(VK_DELETE);
    EXPECT_EQ(f.tracks->GetText(), CString("A. \bT1\b 0:01\b3. \bT3\b 0:03\b"));
  }
  {
    // With 101 tracks one number has three digits, which stops the renumbering altogether: even
    // the first remaining track keeps its 2.
    TrackFixture f(101);
    f.view.Editor().SetSelection(f.Row(0).numberStart, f.Row(0).timeEnd);
    f.Press(VK_DELETE);
    EXPECT_EQ(f.tracks->GetText().Left(4), CString("2. \b"));
  }
}

TEST(TrackList, DeletingTheLastTrackLeavesTheSampleTrackAndTheTipOnce) {
  TrackFixture f(1);
  f.editing.m_nMessageResult = 4;  // OK with "Do not show" ticked
  f.view.Editor().SetSelection(f.Row(0).numberStart, f.Row(0).timeEnd);
  f.Press(VK_DELETE);
  EXPECT_EQ(f.tracks->GetText(), CString("1. \bTrack 1\b 0:01\b"));
  // The deletion only starts a timer; the tip is shown when the timer is handled, here by calling
  // OnTimer directly. The answer set above clears m_bHelpTrack, so the second deletion starts no
  // timer.
  EXPECT_TRUE(f.editing.TimerRunning(TIMER_TRACK_TIP));
  f.view.CanvasInput()->OnTimer(TIMER_TRACK_TIP);
  EXPECT_EQ(f.editing.m_nMessages, 1);
  EXPECT_EQ(f.editing.m_bHelpTrack, 0);
  f.view.Editor().SetSelection(f.Row(0).numberStart, f.Row(0).timeEnd);
  f.Press(VK_DELETE);
  EXPECT_FALSE(f.editing.TimerRunning(TIMER_TRACK_TIP));
}

TEST(LinkedText, RefreshCopiesTheFieldAndKeepsTheFormats) {
  CanvasFixture f;
  CRichChild* genre = f.Add("Text", "Front Cover", "Rock\b", 500, 500, 3000, 600, 200);
  genre->m_strName = "Genre(1)";
  genre->m_bLinkText = 1;
  // The blue run starts at the third character and must stay there when the text grows from 5 to
  // 14 characters, its later slots empty.
  genre->m_arColors[2] = new COLORREF(RGB(0, 0, 255));
  f.view.SetFieldText("Genre", "Rock and Roll\b", FALSE);
  f.view.BeginUndoStep();
  f.view.Editor().RefreshLinkedText(nullptr, FALSE);
  f.view.EndUndoStep();
  EXPECT_EQ(genre->GetText(), CString("Rock and Roll\b"));
  ASSERT_EQ(genre->m_arColors.GetSize(), 14);
  EXPECT_EQ(*static_cast<COLORREF*>(genre->m_arColors[2]), RGB(0, 0, 255));
  EXPECT_EQ(genre->m_arColors[5], nullptr);  // the last run goes on
  // A second refresh finds nothing to do and records nothing.
  f.view.BeginUndoStep();
  f.view.Editor().RefreshLinkedText(nullptr, FALSE);
  f.view.EndUndoStep();
  // The step itself is still added to the list but holds no items, which is why two undos are
  // needed below to get back to the old text.
  EXPECT_TRUE(static_cast<CUndoStep*>(f.view.m_undoSteps[1])->m_prevItems.IsEmpty());
  f.view.OnEditUndo();
  f.view.OnEditUndo();
  EXPECT_EQ(genre->GetText(), CString("Rock\b"));
  // An empty field leaves the item as it is.
  f.view.SetFieldText("Genre", "", FALSE);
  f.view.Editor().RefreshLinkedText(nullptr, FALSE);
  EXPECT_EQ(genre->GetText(), CString("Rock\b"));
}

TEST(LinkedText, ATrackListTakesItsFirstTracksFormatsOnEveryTrack) {
  CanvasFixture f;
  CRichChild* tracks = f.Add("Track", "Front Cover", layouttest::Tracks(1), 500, 500, 5000, 3000, 200);
  tracks->m_bLinkText = 1;
  // In "1. \bT1\b 0:01\b" the number cell fills 0 to 3 with its separator, the title starts at 4
  // and the time at 7. The black set at 7 ends the red run begun by the title.
  const int title = 4;  // "1. \b" then the title
  auto* bold = new LOGFONT(layouttest::Font(200));
  bold->lfWeight = 700;
  tracks->m_arFonts[title] = bold;
  tracks->m_arColors[title] = new COLORREF(RGB(255, 0, 0));
  tracks->m_arColors[7] = new COLORREF(RGB(0, 0, 0));  // the time cell
  const std::string three = layouttest::Tracks(3);
  f.view.SetFieldText("Track List", three.c_str(), FALSE);
  f.view.Editor().RefreshLinkedText(nullptr, TRUE);
  ASSERT_EQ(tracks->GetText(), CString(three.c_str()));
  const CObjectEditor& editor = f.view.Editor();
  for (int r = 0; r < 3; ++r) {
    const CTrackCells row = f.view.Editor().Row(tracks, r);
    // Read one character past the title's start, so the lookup has to find the run that covers a
    // position and not just a format stored in that very slot.
    const LOGFONT* font = editor.GetFontAt(tracks, row.titleStart + 1);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->lfWeight, 700) << r;
    EXPECT_EQ(*editor.GetColorAt(tracks, row.titleStart + 1), RGB(255, 0, 0)) << r;
    // The bold of the title before must not run on into the next track's number.
    EXPECT_EQ(editor.GetFontAt(tracks, row.numberStart)->lfWeight, 400) << r;
    EXPECT_EQ(*editor.GetColorAt(tracks, row.timeStart), RGB(0, 0, 0)) << r;
  }
}

TEST(LinkedText, LinkingFillsTheItemAndSelectsItsTwinsUnlinkingKeepsTheText) {
  CanvasFixture f;
  CRichChild* a = f.Add("Text", "Front Cover", "Old\b", 500, 500, 3000, 600, 200);
  a->m_strName = "Artist(2)";
  CRichChild* b = f.Add("Text", "Front Cover", "The Band\b", 500, 1500, 3000, 600, 200);
  b->m_strName = "Artist";
  b->m_bLinkText = 1;
  f.view.SetFieldText("Artist", "The Band\b", FALSE);
  f.view.SelectItem("Artist(2)", FALSE);
  f.view.Editor().SetLinkText(1, FALSE);
  // Artist(2) and Artist both draw on the field Artist, as the number in brackets is no part of
  // the field's name. Linking one selects both; unlinking leaves just the first selected, its text
  // unchanged.
  EXPECT_EQ(a->GetText(), CString("The Band\b"));
  EXPECT_EQ(f.view.m_selection.GetSize(), 2);
  f.view.Editor().SetLinkText(0, FALSE);
  EXPECT_EQ(a->m_bLinkText, 0);
  EXPECT_EQ(a->GetText(), CString("The Band\b"));
  EXPECT_EQ(f.view.m_selection.GetSize(), 1);
}

TEST(Typing, ShiftAndAnArrowAfterTypingGrowFromTheNewCaret) {
  TextFixture f;
  f.Caret(1);
  f.view.CanvasInput()->InsertTypedText("XY");
  f.Layout(f.text);  // as the repaint after the idle pass does
  f.Press(VK_LEFT, true);
  // Two characters typed at 1 leave the caret at 3, and the anchor has to move there too; one left
  // at 1 would give a selection of 1 to 2.
  EXPECT_EQ(f.Sel(), std::make_pair(2, 3));  // the Y just typed
  f.Press(VK_END);
  f.Press(VK_LEFT, true);
  // The text now has 15 characters, so End goes to 14 and has to reset the anchor to it as well.
  EXPECT_EQ(f.Sel(), std::make_pair(13, 14));
}
