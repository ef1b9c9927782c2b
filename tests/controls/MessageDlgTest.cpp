// The message dialog driven by a test: results, the check box, Esc and the
// close box, and the layout arithmetic.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <functional>

#include "controls/MessageDlg.h"
#include "platform/gdi/ImageList.h"
#include "platform/window/Icons.h"
#include "platform/window/WndPrivate.h"
#include "shell/Tavrel6App.h"
#include "tests/ProgramSession.h"

namespace {

// What the dialog looked like while it was open, since its windows can't be measured after DoModal
// returns. The button, text and icon rectangles are converted to the dialog's client coordinates
// and can be compared with each other; the window rectangle stays in screen coordinates, so just
// its width and height are of use.
struct Seen {
  int buttons = 0;
  std::vector<CRect> buttonRects;
  CRect client;
  CRect window;
  CRect text;
  CRect icon;
  BOOL checkVisible = FALSE;
  CString title;
};

class MessageDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    programtest::LoadProgramResources();
  }

  // Runs the dialog with the request, looks at it, then does what act says.
  int Run(const char* text, int icon, const char* buttons, BYTE check, const char* title,
          const std::function<void(CMessageDlg&)>& act, Seen* seen = nullptr) {
    // The request travels through fields of theApp, not through arguments of the dialog, so
    // whatever the dialog doesn't clear is there for the next one.
    theApp.m_strMsgText = text;
    theApp.m_nMsgIcon = icon;
    theApp.m_strMsgButtons = buttons;
    // A zero check and a null title leave the fields alone instead of resetting them. That lets a
    // later run show whether the dialog before it cleaned up.
    if (check) theApp.m_bMsgShowCheck = check;
    if (title) theApp.m_strMsgTitle = title;
    CMessageDlg dlg;
    // The timer is set before DoModal and fires inside the dialog's own event loop, when the
    // controls exist. The captured references hold because DoModal keeps this function running
    // until then.
    QTimer::singleShot(0, [&] {
      if (seen) {
        for (int id = 1110; id <= 1112; ++id) {
          CWnd* b = dlg.GetDlgItem(id);
          // Buttons the request didn't ask for are skipped, so buttonRects holds the shown ones
          // from left to right.
          if (b && b->IsWindowVisible()) {
            ++seen->buttons;
            CRect r;
            b->GetWindowRect(&r);
            dlg.ScreenToClient(&r);
            seen->buttonRects.push_back(r);
          }
        }
        dlg.GetClientRect(&seen->client);
        dlg.GetWindowRect(&seen->window);
        dlg.m_edit.GetWindowRect(&seen->text);
        dlg.ScreenToClient(&seen->text);
        dlg.m_icon.GetWindowRect(&seen->icon);
        dlg.ScreenToClient(&seen->icon);
        CWnd* box = dlg.GetDlgItem(1137);
        seen->checkVisible = box && box->IsWindowVisible();
        seen->title = dlg.GetWindowText();
      }
      // Comes after the measuring because it has to end the dialog; an action that left it open
      // would keep DoModal from returning.
      act(dlg);
    });
    return static_cast<int>(dlg.DoModal());
  }

  static std::function<void(CMessageDlg&)> Click(int id) {
    return [id](CMessageDlg& d) { static_cast<CButton*>(d.GetDlgItem(id))->Click(); };
  }
  // The key goes to the first button whatever the captions are, even in the case with none. Any
  // key but Esc carries a carriage return as its text.
  static std::function<void(CMessageDlg&)> Key(int qtKey) {
    return [qtKey](CMessageDlg& d) {
      QKeyEvent e(QEvent::KeyPress, qtKey, Qt::NoModifier, qtKey == Qt::Key_Escape ? "\x1b" : "\r");
      QCoreApplication::sendEvent(d.GetDlgItem(1110)->m_hWnd, &e);
    };
  }
  static void Close(CMessageDlg& d) { d.m_hWnd->close(); }
};

// The result is the place of the pressed button in the caption string, counted from 1, where each
// caption ends in a backquote. Esc and the close box give the place of Cancel: 3 for Yes, No,
// Cancel and 2 for OK, Cancel. With OK alone or no captions they give 2, which stays distinct from
// OK's 1.
TEST_F(MessageDlgTest, ButtonResultsEscAndTheCloseBox) {
  struct Case {
    const char* name;
    const char* buttons;
    std::function<void(CMessageDlg&)> act;
    int expected;
  };
  const std::vector<Case> cases = {
      {"ok", "OK`", Click(1110), 1},
      {"ok by enter", "OK`", Key(Qt::Key_Return), 1},
      {"ok, esc", "OK`", Key(Qt::Key_Escape), 2},
      {"ok, close box", "OK`", Close, 2},
      {"yes", "Yes`No`Cancel`", Click(1110), 1},
      {"no", "Yes`No`Cancel`", Click(1111), 2},
      {"cancel", "Yes`No`Cancel`", Click(1112), 3},
      // Esc and the close box mean Cancel, never No.
      {"esc with cancel", "Yes`No`Cancel`", Key(Qt::Key_Escape), 3},
      {"close with cancel", "Yes`No`Cancel`", Close, 3},
      {"ok cancel, esc", "OK`Cancel`", Key(Qt::Key_Escape), 2},
      {"retry", "Retry`Cancel`", Click(1110), 1},
      {"no captions, esc", "", Key(Qt::Key_Escape), 2},
  };
  for (const Case& c : cases) EXPECT_EQ(Run("Save the changes?", 2, c.buttons, 0, nullptr, c.act), c.expected) << c.name;
}

TEST_F(MessageDlgTest, TheBoxAddsThreeWhenTickedAndEndsWithTheDialog) {
  // Wraps an action so that the box is ticked first. The inner action is held by value because the
  // returned function is called later, from the timer.
  auto tickThen = [](std::function<void(CMessageDlg&)> then) {
    return [then](CMessageDlg& d) {
      d.CheckDlgButton(1137, BST_CHECKED);
      then(d);
    };
  };
  Seen seen;
  // OK is button 1, and the ticked box makes it 1 + 3 = 4.
  EXPECT_EQ(Run("A tip.", 3, "OK`", 1, " Vinacle Tip:", tickThen(Click(1110)), &seen), 4);
  EXPECT_TRUE(seen.checkVisible);
  EXPECT_EQ(seen.title, " Vinacle Tip:");
  EXPECT_EQ(theApp.m_bMsgShowCheck, 0);
  EXPECT_EQ(Run("A tip.", 3, "OK`", 1, nullptr, Click(1110)), 1);
  // Closing the window leaves the tick out of account: the result is 2, not 5.
  EXPECT_EQ(Run("A tip.", 3, "OK`", 1, nullptr, tickThen(Close)), 2);
  EXPECT_EQ(theApp.m_bMsgShowCheck, 0);
  // The next dialog neither shows the box nor keeps the title.
  Seen next;
  // The tick is set on a box that isn't shown, and the result stays 1, so a hidden box adds
  // nothing.
  EXPECT_EQ(Run("Plain.", 3, "OK`", 0, nullptr, tickThen(Click(1110)), &next), 1);
  EXPECT_FALSE(next.checkVisible);
  EXPECT_EQ(next.title, " Vinacle");
  EXPECT_TRUE(theApp.m_strMsgText.IsEmpty());
  EXPECT_TRUE(theApp.m_strMsgTitle.IsEmpty());
}

TEST_F(MessageDlgTest, ButtonsAreCentredTenPixelsApartAndTheWindowFitsThem) {
  Seen one, three;
  Run("x", 3, "OK`", 0, nullptr, Click(1110), &one);
  ASSERT_EQ(one.buttons, 1);
  const int bw = one.buttonRects[0].Width();
  EXPECT_EQ(one.buttonRects[0].left, (one.client.Width() - bw) / 2);

  Run("x", 3, "Yes`No`Cancel`", 0, nullptr, Click(1110), &three);
  ASSERT_EQ(three.buttons, 3);
  // Three buttons and two gaps of 10 take 3 * bw + 20, and half of what is left goes on each side.
  // With buttons 75 wide in a client area of 301, for instance, the first starts at (301 - 245) /
  // 2 = 28.
  EXPECT_EQ(three.buttonRects[0].left, (three.client.Width() - 3 * bw - 20) / 2);
  EXPECT_EQ(three.buttonRects[1].left - three.buttonRects[0].right, 10);
  EXPECT_EQ(three.buttonRects[2].left - three.buttonRects[1].right, 10);
  // The buttons can set the width too: with a text as short as "x" the window must still hold all
  // three with 50 pixels to spare.
  EXPECT_GE(three.window.Width(), 3 * bw + 50);
  EXPECT_EQ(three.buttonRects[0].top, three.buttonRects[2].top);
}

TEST_F(MessageDlgTest, ItsSizeGrowsWithTheText) {
  Seen shortText, wide, tall;
  Run("Short.", 1, "OK`", 0, nullptr, Click(1110), &shortText);
  Run("A much longer line of text that makes the dialog wider than the short one.", 1, "OK`", 0, nullptr,
      Click(1110), &wide);
  Run("One.\r\nTwo.\r\nThree.\r\nFour.\r\nFive.", 1, "OK`", 0, nullptr, Click(1110), &tall);
  // One short line beside the stop icon is centred on it.
  // The icon control takes the icon's own size, so the whole icon shows.
  const HICON stop = AfxLoadSystemIcon(IDI_HAND);
  ASSERT_TRUE(stop);
  EXPECT_EQ(shortText.icon.Width(), GetIconWidth(stop));
  EXPECT_EQ(shortText.icon.Height(), GetIconHeight(stop));
  // The icon was loaded just for its size and is released once both comparisons are made.
  DestroyIcon(stop);
  EXPECT_EQ(shortText.icon.left, 15);
  EXPECT_EQ(shortText.icon.top, 15);
  EXPECT_EQ(shortText.text.left, shortText.icon.right + 15);
  EXPECT_EQ(shortText.text.top, 15 + (shortText.icon.Height() - shortText.text.Height()) / 2);
  // Wider text, wider window: 30 + icon + text + 15.
  EXPECT_GT(wide.window.Width(), shortText.window.Width());
  // The 30 is the margin left of the icon plus the gap between icon and text, 15 each; the last 15
  // is the margin on the right.
  EXPECT_EQ(wide.window.Width(), 30 + wide.icon.Width() + wide.text.Width() + 15);
  // Five lines: five line heights, and the buttons below the text.
  EXPECT_EQ(tall.text.Height(), 5 * shortText.text.Height());
  EXPECT_GT(tall.window.Height(), shortText.window.Height());
  EXPECT_EQ(tall.buttonRects[0].top, tall.text.bottom + 15);
}

TEST_F(MessageDlgTest, TextWiderThanTheTemplateBoxIsAsTallAsItsWrappedLines) {
  Seen one, wrapped;
  Run("Short.", 3, "OK`", 0, nullptr, Click(1110), &one);
  CString longLine;
  // Twelve times 15 characters make one line of 180 with no break of its own, so any extra height
  // comes from wrapping.
  for (int i = 0; i < 12; ++i) longLine += "wrapping words ";
  Run(longLine, 3, "OK`", 0, nullptr, Click(1110), &wrapped);
  EXPECT_GT(wrapped.text.Height(), one.text.Height());
  // No remainder means the height is a whole number of lines, so none is cut through at the
  // bottom.
  EXPECT_EQ(wrapped.text.Height() % one.text.Height(), 0);
}

}  // namespace
