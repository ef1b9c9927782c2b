// The drop-down menu button, the value slider with its number box and the
// font boxes of the properties bar.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <stdexcept>
#include <vector>

#include "controls/ButtonMenu.h"
#include "controls/FontCombo.h"
#include "controls/StyleEdit.h"
#include "controls/ValueSlider.h"
#include "platform/gdi/FontEnum.h"
#include "platform/system/MessageBox.h"
#include "platform/window/WndPrivate.h"
#include "shell/Tavrel6App.h"

namespace {

// The popup starts 21 pixels left of the button but is kept on the screen: 300 gives 279, while 10
// would give -11 and becomes 0. On the right its width decides, and that follows from the first
// caption: 139, 197, or 130 for captions without a width of their own. At 1250 the start would be
// 1229, and 1229 + 139 passes 1280, so it moves back to 1141.
TEST(ButtonMenu, ThePopupOpensBelowTheButtonInsideTheWorkArea) {
  struct Case {
    int left, workRight;
    const char* first;
    int x;
  } cases[] = {
      {10, 1280, "0 degrees", 0},        // 21 to the left would leave the screen
      {300, 1280, "0 degrees", 279},
      {1250, 1280, "0 degrees", 1280 - 139},
      {1250, 1280, "Track Numbers && Times", 1280 - 197},
      {1250, 1280, "Something else", 1280 - 130},
      {21, 1280, "Left Side", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(CButtonMenu::MenuLeft(c.left, c.workRight, c.first), c.x) << c.left << c.first;
}

// Keeps the command ids in order of arrival and ends the handling there, without calling the base
// class. The notification code in the high word is dropped.
struct CommandParent : CWnd {
  std::vector<UINT> commands;
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    commands.push_back(LOWORD(wParam));
    return TRUE;
  }
};

// Stands in for the user's pick. The chooser is handed nothing but the menu, so a test passes the
// wanted id through this global; 0 means that the popup closed without a choice.
UINT g_choice = 0;
UINT Choose(const CMenu&) { return g_choice; }

TEST(ButtonMenu, AChoiceBecomesCurrentAndReachesTheParentClosingWithoutOneSendsZero) {
  AfxEnsureGuiApp();
  theApp.LoadImageLists();
  CommandParent parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP, CRect(0, 0, 300, 100), nullptr, 0));
  CButtonMenu button;
  ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 150, 34), &parent, 32949));
  button.m_pImageList = &theApp.m_imlTools;
  button.m_bShowCaption = 1;
  button.ShowMenu();  // nothing selected yet: no popup
  EXPECT_TRUE(parent.commands.empty());
  button.AddItem("0 degrees", 32962, 6);
  button.AddItem("90 degrees", 32963, 7);
  // An index of -1 clears the selection, which then reads as id 0 and an empty text.
  button.SelectItem(-1);
  EXPECT_EQ(button.GetSelectedId(), 0);
  EXPECT_EQ(button.GetSelectedText(), "");
  button.SelectItem(0);
  EXPECT_EQ(button.GetWindowText(), "0 degrees");
  button.AddItem("270 degrees", 32965, 8);  // not in the popup until rebuilt
  EXPECT_EQ(button.m_menu.GetMenuItemCount(), 2u);

  // The chooser is shared by all menus, so the previous one is kept and put back after the last
  // popup.
  const auto old = CMenu::SetChooser(&Choose);
  g_choice = 32963;
  button.ShowMenu();
  EXPECT_EQ(button.GetSelectedId(), 32963);
  EXPECT_EQ(button.GetWindowText(), "90 degrees");
  g_choice = 0;  // Esc
  button.ShowMenu();
  button.m_bSwallowUp = 0;
  CMenu::SetChooser(old);
  ASSERT_EQ(parent.commands.size(), 2u);
  EXPECT_EQ(parent.commands[0], 32963u);
  // A popup closed without a choice still sends a command, with id 0, so the parent must expect
  // it. The selection made before is untouched.
  EXPECT_EQ(parent.commands[1], 0u);
  EXPECT_EQ(button.GetSelectedId(), 32963);

  button.m_bShowCaption = 0;
  // With captions off, the selection still changes but the window text is one blank in place of
  // the item's name.
  button.SelectByText("0 degrees");
  EXPECT_EQ(button.GetWindowText(), " ");
  button.RemoveAllItems();
  EXPECT_EQ(button.GetItemCount(), 0);
  // Removing the items also marks the popup as not built, so the old entries can't be taken for
  // current.
  EXPECT_EQ(button.m_bMenuBuilt, 0);
  parent.DestroyWindow();
}

// What the popup holds when it opens: each option's picture and the mark.
struct ShownItem {
  UINT id;
  // Null, together with an image of -1, for an option that has no picture.
  const CImageList* images;
  int image;
  bool checked;
};
// These globals hold the last popup seen. RecordShown fills them while ShowMenu is running, and
// the test reads them afterwards.
std::vector<ShownItem> g_shown;
SIZE g_shownIconSize{};
UINT g_shownTitleFlags = 0;
CString g_shownTitle;
// Installed as the chooser, it copies what it needs while the menu is open and returns 0, so
// nothing is chosen and the current option stays as it was.
UINT RecordShown(const CMenu& menu) {
  g_shownTitleFlags = menu.HasMenuTitle() ? menu.GetMenuTitleFlags() : 0;
  g_shownTitle = menu.GetMenuTitle();
  g_shown.clear();
  for (const CMenu::Item& it : menu.Items())
    g_shown.push_back({it.id, it.images, it.image, (it.flags & MF_CHECKED) != 0});
  g_shownIconSize = menu.GetIconSize();
  return 0;
}

TEST(ButtonMenu, EveryOptionShowsItsPictureInThePopupAndTheCurrentOneTheMark) {
  AfxEnsureGuiApp();
  theApp.LoadImageLists();
  CommandParent parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP, CRect(0, 0, 300, 100), nullptr, 0));
  CButtonMenu button;
  ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 150, 34), &parent, 32950));
  button.m_pImageList = &theApp.m_imlTools;
  const int count = theApp.m_imlTools.GetImageCount();
  // Pictures 10 and 11 are used below, so the list must be long enough for them to be real ones.
  ASSERT_GT(count, 13);
  button.AddItem("Track Numbers && Times", 32977, 10);
  button.AddItem("Track Numbers", 32975, 11);
  // Valid pictures run from 0 to count - 1, so count is the first index past the end. Such an
  // option stays in the popup, without a picture.
  button.AddItem("Beyond the list", 32974, static_cast<WORD>(count));  // no such picture
  button.SelectById(32975);
  const auto old = CMenu::SetChooser(&RecordShown);
  button.ShowMenu();
  CMenu::SetChooser(old);
  button.m_bSwallowUp = 0;
  const ShownItem want[] = {{32977, &theApp.m_imlTools, 10, false},
                            {32975, &theApp.m_imlTools, 11, true},
                            {32974, nullptr, -1, false}};
  // Must hold before the loop, which uses the same index for both lists.
  ASSERT_EQ(g_shown.size(), std::size(want));
  for (size_t i = 0; i < g_shown.size(); ++i) {
    EXPECT_EQ(g_shown[i].id, want[i].id);
    EXPECT_EQ(g_shown[i].images, want[i].images) << want[i].id;
    EXPECT_EQ(g_shown[i].image, want[i].image) << want[i].id;
    EXPECT_EQ(g_shown[i].checked, want[i].checked) << want[i].id;
  }
  EXPECT_EQ(g_shownIconSize.cx, 19);
  EXPECT_EQ(g_shownIconSize.cy, 15);
  // A blank title strip down the popup's left side.
  EXPECT_EQ(g_shownTitleFlags, MFT_SIDE_TITLE | MFT_GRADIENT);
  EXPECT_EQ(g_shownTitle, " ");
  parent.DestroyWindow();
}

// A button whose popup the test closes as if by a press on the button that
// is still held.
struct ClosingClickButton : CButtonMenu {
  BOOL pressHeld = FALSE;
  // With pressHeld set the popup counts as closed by a click on the button; otherwise the button's
  // real test decides.
  BOOL ClosedByClickOn(const CRect& screenRect) override {
    return pressHeld || CButtonMenu::ClosedByClickOn(screenRect);
  }
};

int g_opened = 0;
CWnd* g_replayTo = nullptr;  // the closing press also reaches the button while the popup closes
// Runs while the popup is open. With g_replayTo set, it sends the button a second press before
// ShowMenu has returned, which is how a closing click can reach the button early.
UINT CloseWithoutChoice(const CMenu&) {
  ++g_opened;
  if (g_replayTo) AfxCallWndProc(g_replayTo, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 10));
  return 0;
}

// Goes straight to the window procedure and returns when the button has dealt with it. The point
// (20, 10) lies inside the button, which is 140 by 24.
void Press(CWnd& button) { AfxCallWndProc(&button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 10)); }
void Release(CWnd& button) { AfxCallWndProc(&button, WM_LBUTTONUP, 0, MAKELPARAM(20, 10)); }

TEST(ButtonMenu, OnlyTheReleaseOfTheClickThatClosedThePopupIsSwallowed) {
  AfxEnsureGuiApp();
  theApp.LoadImageLists();
  CommandParent parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP | WS_VISIBLE, CRect(100, 100, 400, 200), nullptr, 0));
  ClosingClickButton button;
  ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 150, 34), &parent, 32951));
  button.m_pImageList = &theApp.m_imlTools;
  button.AddItem("0 degrees", 32962, 6);
  button.AddItem("90 degrees", 32963, 7);
  button.SelectItem(0);
  CRect screen;
  button.GetWindowRect(&screen);
  // Puts the real pointer on the same spot as the messages. A button that looked at the pointer's
  // position alone would take the close by Esc for a click and lose the next one.
  SetCursorPos(screen.left + 20, screen.top + 10);
  const auto old = CMenu::SetChooser(&CloseWithoutChoice);
  g_opened = 0;

  // Closed by Esc with the pointer resting on the button: the next click
  // opens it again.
  Press(button), Release(button);
  Press(button), Release(button);
  // Two clicks, two popups: the first close left nothing behind that would swallow the second
  // click.
  EXPECT_EQ(g_opened, 2);

  // Closed by a click on the button whose press and release the popup took:
  // the next click opens it.
  button.pressHeld = TRUE;
  Press(button), Release(button);
  EXPECT_EQ(g_opened, 3);
  // Cleared before the next click so that its popup closes like one ended by Esc.
  button.pressHeld = FALSE;
  Press(button), Release(button);
  EXPECT_EQ(g_opened, 4);

  // Closed by a click whose press the button also got while the popup
  // closed: that click's release does not reopen it, the next click does.
  button.pressHeld = TRUE;
  g_replayTo = &button;
  Press(button), Release(button);
  // Reset so that the popups opened from here on get no press of their own.
  g_replayTo = nullptr;
  button.pressHeld = FALSE;
  EXPECT_EQ(g_opened, 5);
  // This is the release that belongs to the replayed press. It must be swallowed, so the count
  // stays at 5.
  Release(button);
  EXPECT_EQ(g_opened, 5);
  Press(button), Release(button);
  // The swallowing is used up by that one release; were it to last, this click would be lost and
  // the count would stay at 5.
  EXPECT_EQ(g_opened, 6);
  CMenu::SetChooser(old);
  parent.DestroyWindow();
}

// The position is min + offset * (max - min) / length, rounded to the nearest and kept within the
// range. For -180 to 180 an offset of 1 in 100 is 3.6 steps, so -176.4 becomes -176. In 0 to 10,
// an offset of 14 gives 1 and 15, exactly halfway, gives 2. A channel of length 0 gives the
// minimum instead of dividing by zero.
TEST(ValueSlider, APointerOffsetGivesTheNearestPositionOfTheRange) {
  struct Case {
    int min, max, offset, length, pos;
  } cases[] = {{-100, 100, 0, 200, -100}, {-100, 100, 100, 200, 0}, {-100, 100, 200, 200, 100},
               {-180, 180, 1, 100, -176}, {-100, 100, 260, 200, 100}, {-100, 100, -5, 200, -100},
               {0, 10, 14, 100, 1},        {0, 10, 15, 100, 2},       {0, 10, 5, 0, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(CPosSlider::PosFromOffset(c.min, c.max, c.offset, c.length), c.pos) << c.offset << "/" << c.length;
}

// A value not typed is shown with its sign, and zero without one. Typed text is left as the user
// wrote it, so "12" gains no plus and a lone "-" survives. A typed "0" is blanked while the flag
// is 1.
TEST(ValueSlider, TheNumberBoxShowsSignsAndBlanksATypedZeroOnce) {
  struct Case {
    int pos;
    BOOL typed;
    BYTE blank;
    const char* current;
    const char* text;
  } cases[] = {
      {25, FALSE, 1, "", "+25"}, {0, FALSE, 1, "", "0"},   {-40, FALSE, 1, "", "-40"},
      {0, TRUE, 1, "0", ""},     {0, TRUE, 1, "-", "-"},  {0, TRUE, 0, "", "0"},
      {12, TRUE, 1, "+12", "+12"}, {12, TRUE, 1, "12", "12"}, {-7, TRUE, 1, "-7", "-7"},
  };
  for (const auto& c : cases) {
    BYTE blank = c.blank;
    EXPECT_EQ(CValueSlider::ValueText(c.pos, c.typed, blank, c.current), c.text) << c.pos << " " << c.current;
    // Each typed call leaves the flag at 1. A flag of 0 therefore keeps a zero visible for one
    // call, and the next typed zero is blanked again.
    if (c.typed) { EXPECT_EQ(blank, 1); }
  }
}

// Text without a number counts as 0, so "" stepped up by 10 gives "+10" and "-" stepped up by 1
// gives "+1". Digits typed without a sign stay without one: "5" less 3 is "2", while "+5" gives
// "+2". When the step lands on zero the flag becomes 0, the value with which ValueText shows "0"
// instead of blanking it.
TEST(ValueSlider, SteppingKeepsAReachedZeroVisible) {
  struct Case {
    const char* text;
    int n;
    BOOL up;
    const char* result;
    BYTE blankAfter;
  } cases[] = {{"+2", 3, FALSE, "-1", 1}, {"-1", 1, TRUE, "0", 0},   {"", 10, TRUE, "+10", 1},
               {"5", 3, FALSE, "2", 1},    {"+5", 3, FALSE, "+2", 1}, {"-", 1, TRUE, "+1", 1}};
  for (const auto& c : cases) {
    BYTE blank = 1;
    EXPECT_EQ(CValueSlider::StepText(c.text, c.n, c.up, blank), c.result) << c.text;
    EXPECT_EQ(blank, c.blankAfter) << c.text;
  }
  EXPECT_EQ(CValueSlider::ParseValue("+120"), 120);
  EXPECT_EQ(CValueSlider::ParseValue("-"), 0);
}

TEST(ValueSlider, ADragPostsPressStepsAndReleaseWithTheLastStepBeforeTheRelease) {
  AfxEnsureGuiApp();
  struct Parent : CWnd {
    std::vector<std::pair<UINT, int>> codes;
    void OnHScroll(UINT code, UINT pos, CScrollBar*) override {
      // The position arrives unsigned; the cast to short brings back the sign, so that 65436 reads
      // as -100.
      codes.emplace_back(code, static_cast<short>(pos));
    }
  } parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP, CRect(0, 0, 300, 60), nullptr, 0));
  CValueSlider slider;
  ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 201, 24), &parent, 33020));
  slider.SetRange(-100, 100);
  CRect ch;
  slider.GetChannelRect(&ch);
  // The pointer goes from the right end of the channel to its middle and is let go at the left
  // end, which no move reported. The release therefore has to produce a step of its own.
  slider.OnLButtonDown(MK_LBUTTON, CPoint(ch.right, 5));
  slider.OnMouseMove(MK_LBUTTON, CPoint(ch.left + ch.Width() / 2, 5));
  slider.OnLButtonUp(0, CPoint(ch.left, 5));
  // The notifications are posted, not sent, so they reach the parent when the queue is run here.
  QCoreApplication::processEvents();
  // The press carries 0, not the pointer's position; the first step with 100 follows it. The step
  // to -100 comes before the release, so a parent that acts on steps alone still gets the final
  // value.
  const std::vector<std::pair<UINT, int>> want = {
      {SLIDER_PRESS, 0}, {SLIDER_THUMBTRACK, 100}, {SLIDER_THUMBTRACK, 0}, {SLIDER_THUMBTRACK, -100}, {SLIDER_RELEASE, -100}};
  EXPECT_EQ(parent.codes, want);
  parent.DestroyWindow();
}

TEST(StyleEdit, TheNumberBoxTakesOnlyDigitsSignsAndBackspace) {
  // Code 8 is the backspace, which arrives as a character like the digits do. Enter, 13, is
  // refused below.
  for (UINT ch : {UINT('0'), UINT('5'), UINT('9'), UINT('+'), UINT('-'), 8u}) EXPECT_TRUE(CStyleEdit::AcceptsChar(ch)) << ch;
  for (UINT ch : {UINT('a'), UINT(' '), UINT('.'), UINT('Z'), 13u}) EXPECT_FALSE(CStyleEdit::AcceptsChar(ch)) << ch;
  for (UINT vk : {static_cast<UINT>(VK_BACK), static_cast<UINT>(VK_LEFT), static_cast<UINT>('7'), VK_OEM_PERIOD})
    EXPECT_TRUE(CFontSizeCombo::AcceptsKey(vk, FALSE)) << vk;
  // The size box judges virtual keys, not characters, and the two codes overlap: VK_DELETE is 46,
  // which as a character is the full stop. A check written for one can't serve for the other.
  EXPECT_FALSE(CFontSizeCombo::AcceptsKey('7', TRUE));  // keypad digits
  EXPECT_FALSE(CFontSizeCombo::AcceptsKey('A', FALSE));
  EXPECT_FALSE(CFontSizeCombo::AcceptsKey(VK_DELETE, FALSE));
}

// Writes each call into one log, so a test can compare the order of the calls as well as their
// arguments.
class RecordingTarget : public CFontChoiceTarget {
 public:
  void BeginStep(const char* key) override { log.push_back(CString("begin ") + key); }
  void EndStep(const char* key) override { log.push_back(CString("end ") + key); }
  void ApplyFontName(const CString& face) override {
    log.push_back("face " + face);
    // Thrown after the call is logged, so the log shows that the face was tried.
    if (fail) throw std::runtime_error("apply");
  }
  void ApplyFontSize(const CString& size) override { log.push_back("size " + size); }
  void ShowFittedSize() override { log.push_back("fitted"); }
  void FocusView() override { log.push_back("focus"); }
  std::vector<CString> log;
  bool fail = false;
};

class FontNameComboTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxEnsureGuiApp();
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP, CRect(0, 0, 300, 300), nullptr, 0));
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN | CBS_SORT | CBS_OWNERDRAWVARIABLE |
                                 CBS_HASSTRINGS,
                             CRect(0, 2, 150, 210), &parent, 32946));
    combo.m_pTarget = &target;
    // Given out of order; the sorted full list runs Alpha, Bravo, Charlie, Delta, Echo, Foxtrot,
    // and the indexes in the tests rest on that.
    combo.FillFonts({"Delta", "Alpha", "Echo", "Charlie", "Bravo", "Foxtrot"});
  }
  void TearDown() override { parent.DestroyWindow(); }
  void Choose(const char* face) {
    // The search starts after the given index, so the recent entries at the top are passed over
    // and the face is found in the full list. With four recent ones it starts at entry 4; with
    // none, the -1 starts it at the first. Selecting from code sends no notification, hence the
    // direct call of OnSelChange.
    combo.SetCurSel(combo.FindStringExact(static_cast<int>(combo.m_arRecent.GetSize()) - 1, face));
    combo.OnSelChange();
  }
  CString Entry(int i) {
    CString s;
    combo.GetLBText(i, s);
    return s;
  }
  CWnd parent;
  CFontNameCombo combo;
  RecordingTarget target;
};

// Five faces are chosen and four are kept, so Alpha, the oldest, drops out of the top part. It
// still stands at index 4, where the full list begins.
TEST_F(FontNameComboTest, TheFourFacesChosenLastStandAtTheTopNewestFirst) {
  EXPECT_EQ(Entry(0), "Alpha");  // the full list is sorted
  for (const char* face : {"Alpha", "Bravo", "Charlie", "Delta", "Echo"}) Choose(face);
  ASSERT_EQ(combo.m_arRecent.GetSize(), 4);
  const char* want[] = {"Echo", "Delta", "Charlie", "Bravo", "Alpha", "Bravo"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Entry(i), want[i]) << i;
  // Four recent entries plus the six of the full list, which keeps the faces that are also shown
  // at the top.
  EXPECT_EQ(combo.GetCount(), 10);
  // The selection is the face's entry in the full list.
  EXPECT_EQ(combo.GetCurSel(), 4 + 4);
  Choose("Charlie");  // already recent: moved up, not repeated
  const char* again[] = {"Charlie", "Echo", "Delta", "Bravo", "Alpha"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Entry(i), again[i]) << i;
  EXPECT_EQ(combo.GetCount(), 10);
}

TEST_F(FontNameComboTest, ATypedFaceIsAppliedWithoutItsTrailingBlanksAsOneStep) {
  // With no entry selected, the face has to come from the typed text.
  combo.SetCurSel(-1);
  combo.SetWindowText("Alpha   ");
  combo.OnSelChange();
  // The step opens under one key and closes under another, with the trimmed face applied in
  // between. The log is compared whole, so an extra call to the target would fail the test too.
  const std::vector<CString> want = {"begin prevFont", "face Alpha", "end nextFont"};
  EXPECT_EQ(target.log, want);
}

TEST_F(FontNameComboTest, AFailedChoiceStillClosesItsStep) {
  // The hook answers any message box with OK, so a report of the failure can't hold up the run.
  auto old = SetMessageBoxHook([](const CString&, const CString&, UINT) { return IDOK; });
  target.fail = true;
  Choose("Bravo");
  // Restored before the assertions, since a failing ASSERT leaves the function at once.
  SetMessageBoxHook(old);
  ASSERT_FALSE(target.log.empty());
  EXPECT_EQ(target.log.back(), "end nextFont");
}

TEST(FontEnum, TheInstalledScalableFamiliesIncludeTheMetricFacesOnce) {
  const auto faces = EnumScalableFontFamilies();
  ASSERT_FALSE(faces.empty());
  int liberation = 0;
  for (const CString& f : faces) {
    if (f == "Liberation Sans") ++liberation;
  }
  // Fails when the family is missing as well as when it is listed more than once, for example once
  // for each of its styles.
  EXPECT_EQ(liberation, 1);
}

}  // namespace
