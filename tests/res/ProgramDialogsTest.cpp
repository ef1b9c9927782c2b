// The program's dialogs as their templates lay them out on the screen: every
// control inside its dialog, no two controls on top of each other, and every
// caption whole in the dialog's font.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/dialog/Dialog.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/strings/Numbers.h"
#include "platform/window/WndPrivate.h"
#include "res/AppIds.h"
#include "res/ControlIds.h"
#include "res/DiscIds.h"
#include "res/ExportIds.h"
#include "res/GalleryIds.h"
#include "res/LayoutIds.h"
#include "res/PrintIds.h"
#include "res/Resources.h"

namespace {

struct Placed {
  const CDialogItemTemplate* item;
  CRect rect;
};

bool Is(const CDialogItemTemplate& i, const char* cls) { return i.className.CompareNoCase(cls) == 0; }
DWORD ButtonType(const CDialogItemTemplate& i) { return i.style & BS_TYPEMASK; }
bool IsGroup(const CDialogItemTemplate& i) { return Is(i, "Button") && ButtonType(i) == BS_GROUPBOX; }
bool IsCheck(const CDialogItemTemplate& i) {
  const DWORD t = ButtonType(i);
  return Is(i, "Button") && (t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_RADIOBUTTON ||
                             t == BS_AUTORADIOBUTTON || t == BS_3STATE || t == BS_AUTO3STATE);
}
bool IsTextStatic(const CDialogItemTemplate& i) { return Is(i, "Static") && (i.style & SS_TYPEMASK) != SS_ICON; }

// The lines a static shows: its own line breaks, and words wrapped at its
// width unless it is too low for a second line.
std::vector<CString> Lines(CDC& dc, const CString& text, int width, bool wrap) {
  std::vector<CString> lines;
  CString rest = text;
  rest.Replace("\r\n", "\n");
  for (;;) {
    const int nl = rest.Find('\n');
    const CString para = nl < 0 ? rest : rest.Left(nl);
    if (!wrap) {
      lines.push_back(para);
    } else {
      CString line;
      int start = 0;
      while (start <= para.GetLength()) {
        int end = para.Find(' ', start);
        if (end < 0) end = para.GetLength();
        const CString word = para.Mid(start, end - start);
        const CString tried = line.IsEmpty() ? word : line + " " + word;
        if (!line.IsEmpty() && dc.GetTextExtent(tried).cx > width) {
          lines.push_back(line);
          line = word;
        } else {
          line = tried;
        }
        start = end + 1;
      }
      lines.push_back(line);
    }
    if (nl < 0) break;
    rest = rest.Mid(nl + 1);
  }
  return lines;
}

class ProgramDialogs : public ::testing::TestWithParam<UINT> {
 protected:
  void SetUp() override {
    AfxEnsureGuiApp();
    RegisterProgramResources();
  }
};

TEST_P(ProgramDialogs, ShowEveryControlInsideWholeAndApart) {
  const CDialogTemplate* t = AfxFindDialogTemplate(GetParam());
  ASSERT_NE(t, nullptr);
  CDialog dlg;
  ASSERT_TRUE(dlg.Create(GetParam(), nullptr));
  CRect client;
  dlg.GetClientRect(&client);
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CFont* old = dc.SelectObject(dlg.GetDialogFont());
  const int lineHeight = dc.GetTextExtent(CString("Xg")).cy;

  std::vector<Placed> shown;
  for (const CDialogItemTemplate& i : t->items) {
    if (!(i.style & WS_VISIBLE)) continue;
    // Where the control really is (a combo box as tall as its font makes it).
    CWnd* control = dlg.GetDlgItem(i.id);
    ASSERT_NE(control, nullptr) << GetParam() << ": control " << i.id;
    CRect r;
    control->GetWindowRect(&r);
    dlg.ScreenToClient(&r);
    shown.push_back({&i, r});
    const CString what = FormatC("%u: control %d \"%s\"", GetParam(), i.id, i.text.GetString());

    CRect inside;
    inside.IntersectRect(&r, &client);
    EXPECT_EQ(inside, r) << what << " stands outside the dialog";

    CString text = i.text;
    text.Replace("&", "");
    if (text.IsEmpty()) continue;
    if (IsTextStatic(i)) {
      const bool wrap = (i.style & SS_TYPEMASK) == SS_LEFT && r.Height() >= 2 * lineHeight;
      const std::vector<CString> lines = Lines(dc, text, r.Width(), wrap);
      for (const CString& line : lines) EXPECT_LE(dc.GetTextExtent(line).cx, r.Width()) << what;
      EXPECT_LE(static_cast<int>(lines.size()) * lineHeight, r.Height()) << what << " is cut at the bottom";
    } else if (IsGroup(i)) {
      EXPECT_LE(dc.GetTextExtent(text).cx + 16, r.Width()) << what;
    } else if (IsCheck(i)) {
      EXPECT_LE(dc.GetTextExtent(text).cx + 17, r.Width()) << what;
      EXPECT_LE(lineHeight, r.Height() + 2) << what;
    } else if (Is(i, "Button")) {
      EXPECT_LE(dc.GetTextExtent(text).cx + 6, r.Width()) << what;
      EXPECT_LE(lineHeight + 4, r.Height()) << what;
    }
  }
  dc.SelectObject(old);

  // Group boxes hold others and up-down controls sit on their edits; the
  // rest never cover each other.
  auto apart = [](const CDialogItemTemplate& i) { return !IsGroup(i) && !Is(i, "msctls_updown32"); };
  for (size_t a = 0; a < shown.size(); ++a)
    for (size_t b = a + 1; b < shown.size(); ++b) {
      if (!apart(*shown[a].item) || !apart(*shown[b].item)) continue;
      CRect both;
      EXPECT_FALSE(both.IntersectRect(&shown[a].rect, &shown[b].rect))
          << GetParam() << ": controls " << shown[a].item->id << " and " << shown[b].item->id << " overlap";
    }
  dlg.DestroyWindow();
}

// The alignment wizard and the image search lay their controls out when they
// start; their templates only give ids and texts.
INSTANTIATE_TEST_SUITE_P(Templates, ProgramDialogs,
                         ::testing::Values(IDD_MESSAGE, IDD_ABOUTBOX, IDD_NEW_DOCUMENT, IDD_CHANGE_TEMPLATE,
                                           IDD_EXPORT_IMAGE, IDD_LABEL_PRINT, IDD_PRINT_MEDIA, IDD_PRINT_PREVIEW,
                                           IDD_PRINT_FRONT_PAGE, IDD_PRINT_BACK_PAGE, IDD_PRINT_DISC_PAGE,
                                           IDD_READCD, IDD_DOUBLECDMODE, IDD_ADVANCEDSETTINGS, IDD_GRID_SIZE,
                                           IDD_UNITS, IDD_CUSTOM_COLOR));

}  // namespace
