// Dialogs built from templates: layout in dialog units, modal runs,
// default button and Esc, controls by id, notifications.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <vector>

#include "WindowTestUtil.h"
#include "platform/controls/Controls.h"
#include "platform/dialog/Dialog.h"

namespace {

// The tests share one template. RegisterTestTemplate stores it under kTestDialog, and TestDialog
// builds from it and counts what reaches its handlers. Tests that use Create look at the controls
// directly; those that use DoModal queue their action on a timer first, because the call returns
// only once the dialog has ended. Each test registers the template before it builds a dialog, so
// none depends on another having run.
constexpr UINT kTestDialog = 9001;

void RegisterTestTemplate() {
  CDialogTemplate t;
  t.id = kTestDialog;
  t.caption = "Test";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.cx = 200;
  t.cy = 100;
  // Positions and sizes are dialog units: at 6 x 13 pixels the OK button's 40, 78, 50, 14 becomes
  // 60, 127, 75, 23. Entry 1005 lacks WS_VISIBLE and so starts hidden; 1004 leaves the height of
  // each entry to its owner.
  t.items = {
      {IDOK, "Button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 40, 78, 50, 14},
      {IDCANCEL, "Button", "Cancel", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 110, 78, 50, 14},
      {1001, "Edit", "", WS_BORDER | WS_TABSTOP | WS_VISIBLE | ES_AUTOHSCROLL, 7, 7, 120, 12},
      {1002, "Static", "Name:", SS_LEFT | WS_VISIBLE, 7, 24, 60, 8},
      {1003, "Button", "Remember", BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE, 7, 40, 80, 10},
      {1004, "ListBox", "", LBS_NOTIFY | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS | WS_VISIBLE | WS_BORDER, 130, 7, 60, 60},
      {1005, "Button", "Hidden", BS_PUSHBUTTON | WS_TABSTOP, 7, 55, 50, 14},
  };
  AfxRegisterDialogTemplate(t);
}

class TestDialog : public CDialog {
 public:
  TestDialog() : CDialog(kTestDialog) {
    MapControl(EN_CHANGE, 1001, [this] { ++edits; });
    MapCommand(1005, [this] { ++hiddenClicks; });
  }
  int edits = 0;
  int hiddenClicks = 0;
  int initCalls = 0;
  std::vector<UINT> measured;
  // The controls already exist when this runs, so the list can be filled here. "short" gets index
  // 0 and "tall" index 1, the numbers OnMeasureItem goes by.
  BOOL OnInitDialog() override {
    ++initCalls;
    CListBox* list = static_cast<CListBox*>(GetDlgItem(1004));
    list->AddString("short");
    list->AddString("tall");
    return CDialog::OnInitDialog();
  }
  void OnMeasureItem(int, LPMEASUREITEMSTRUCT mis) override {
    measured.push_back(mis->itemID);
    // Two different heights show that the list asks for each entry and does not use one answer for
    // all.
    mis->itemHeight = mis->itemID == 1 ? 40 : 15;
  }
};

TEST(DialogTemplates, PlaceControlsByTheDialogUnitsOfTheTemplatesFont) {
  EnsureTestApp();
  RegisterTestTemplate();
  const CDialogUnits u = AfxDialogUnitsForFont("MS Sans Serif", 8);
  // The templates' face at 8 points on a 96 dpi screen: 6 x 13 pixels for
  // 4 x 8 units, whatever the face standing in for it measures.
  EXPECT_EQ(u.baseX, 6);
  EXPECT_EQ(u.baseY, 13);
  struct Conversion {
    int dlu, x, y;
  };
  // Rounded to the nearest pixel, halves away from zero.
  for (const Conversion& c : {Conversion{4, 6, 7}, Conversion{8, 12, 13}, Conversion{14, 21, 23}, Conversion{7, 11, 11},
                              Conversion{1, 2, 2}, Conversion{100, 150, 163}, Conversion{-4, -6, -7}}) {
    // For 7 units, 7 * 6 / 4 = 10.5 gives 11 and 7 * 13 / 8 = 11.375 gives 11. For -4 units the y
    // value is -6.5, which goes to -7 and not to -6.
    EXPECT_EQ(u.ToPixelsX(c.dlu), c.x) << c.dlu;
    EXPECT_EQ(u.ToPixelsY(c.dlu), c.y) << c.dlu;
  }
  // The other interface faces of the templates measure the same; larger
  // sizes grow with the points.
  for (const char* face : {"MS Shell Dlg", "MS Shell Dlg 2", "Microsoft Sans Serif", "Tahoma"}) {
    const CDialogUnits o = AfxDialogUnitsForFont(face, 8);
    EXPECT_EQ(o.baseX, 6) << face;
    EXPECT_EQ(o.baseY, 13) << face;
  }
  const CDialogUnits big = AfxDialogUnitsForFont("MS Sans Serif", 16);
  EXPECT_EQ(big.baseX, 12);
  EXPECT_EQ(big.baseY, 26);

  TestDialog dlg;
  ASSERT_TRUE(dlg.Create(kTestDialog, nullptr));
  EXPECT_EQ(dlg.initCalls, 1);
  CRect client;
  dlg.GetClientRect(&client);
  // The template's 200 x 100 units describe the client area, without the caption: 200 * 6 / 4 =
  // 300 and 100 * 13 / 8 = 162.5, rounded to 163.
  EXPECT_EQ(client.Width(), 300);
  EXPECT_EQ(client.Height(), 163);
  CRect mapped(7, 7, 57, 21);
  dlg.MapDialogRect(&mapped);
  // The four edges are converted one by one: 57 gives 85.5 and so 86, 21 gives 34.125 and so 34.
  EXPECT_EQ(mapped, CRect(11, 11, 86, 34));
  struct Expect {
    int id, x, y, cx, cy;
  };
  for (const Expect& e : {Expect{IDOK, 40, 78, 50, 14}, Expect{1001, 7, 7, 120, 12}, Expect{1004, 130, 7, 60, 60}}) {
    CWnd* c = dlg.GetDlgItem(e.id);
    ASSERT_NE(c, nullptr) << e.id;
    CRect r;
    c->GetWindowRect(&r);
    // GetWindowRect answers in screen coordinates; without this step the values would include the
    // dialog's own place on the screen.
    dlg.ScreenToClient(&r);
    EXPECT_EQ(r.left, u.ToPixelsX(e.x)) << e.id;
    EXPECT_EQ(r.top, u.ToPixelsY(e.y)) << e.id;
    // Each of x, y, cx and cy is converted on its own, as the dialog manager does.
    EXPECT_EQ(r.Width(), u.ToPixelsX(e.cx)) << e.id;
    EXPECT_EQ(r.Height(), u.ToPixelsY(e.cy)) << e.id;
  }
  EXPECT_FALSE(dlg.GetDlgItem(1005)->IsWindowVisible());
  // The comparison is with the bare id, so a flag in the high word would fail it.
  EXPECT_EQ(dlg.GetDefID(), static_cast<DWORD>(IDOK));
  EXPECT_EQ(dlg.GetDlgItemText(1002), "Name:");
  dlg.DestroyWindow();
}

TEST(DialogTemplates, ModalRunsEndWithAnyResultAndTheDefaultButtonAndEsc) {
  EnsureTestApp();
  RegisterTestTemplate();
  struct Case {
    const char* name;
    std::function<void(TestDialog&)> act;
    INT_PTR expected;
  };
  // Builds an action that sends the key to the edit, not to a button, so the result shows that the
  // dialog itself turns Enter and Esc into a command. sendEvent delivers the key before it
  // returns.
  auto key = [](int qtKey) {
    return [qtKey](TestDialog& d) {
      QWidget* target = d.GetDlgItem(1001)->m_hWnd;
      QKeyEvent e(QEvent::KeyPress, qtKey, Qt::NoModifier, qtKey == Qt::Key_Escape ? "\x1b" : "\r");
      QCoreApplication::sendEvent(target, &e);
    };
  };
  // The 42 is no button's id: it shows that DoModal hands back whatever EndDialog was given.
  const std::vector<Case> cases = {
      {"end dialog", [](TestDialog& d) { d.EndDialog(42); }, 42},
      {"enter", key(Qt::Key_Return), IDOK},
      {"escape", key(Qt::Key_Escape), IDCANCEL},
      {"close box", [](TestDialog& d) { d.m_hWnd->close(); }, IDCANCEL},
      {"cancel click", [](TestDialog& d) { static_cast<CButton*>(d.GetDlgItem(IDCANCEL))->Click(); }, IDCANCEL},
  };
  for (const Case& c : cases) {
    TestDialog dlg;
    // The timer has to be queued before DoModal, which blocks; it fires in the event loop that
    // DoModal runs. The references it captures stay valid, as dlg and c live past that call.
    QTimer::singleShot(0, [&] { c.act(dlg); });
    EXPECT_EQ(dlg.DoModal(), c.expected) << c.name;
    EXPECT_EQ(dlg.m_hWnd, nullptr) << c.name;
  }
  // A template that does not exist cannot run.
  CDialog missing(4242);
  // No timer is queued here: without a template the call has to return by itself.
  EXPECT_EQ(missing.DoModal(), -1);
}

TEST(DialogControls, AttachByIdAndNotifyOnlyForUserChanges) {
  EnsureTestApp();
  RegisterTestTemplate();
  TestDialog dlg;
  ASSERT_TRUE(dlg.Create(kTestDialog, nullptr));
  CEdit mine;
  // From here on the dialog knows the edit by this object, so GetDlgItem returns &mine. The
  // EN_CHANGE mapping goes by id and still counts.
  ASSERT_TRUE(mine.SubclassDlgItem(1001, &dlg));
  EXPECT_EQ(dlg.GetDlgItem(1001), &mine);
  mine.SetWindowText("set by the program");
  // Checked before the key is sent, so that a notification caused by SetWindowText cannot be
  // mistaken for the typed one.
  EXPECT_EQ(dlg.edits, 0);
  EXPECT_EQ(mine.GetWindowText(), "set by the program");
  // A user's typing notifies.
  auto* line = dynamic_cast<QLineEdit*>(mine.m_hWnd);
  ASSERT_NE(line, nullptr);
  line->setFocus();
  QKeyEvent k(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
  QCoreApplication::sendEvent(line, &k);
  EXPECT_EQ(dlg.edits, 1);
  mine.SetSel(0, 3);
  // Both start at -1, so a GetSel that left them untouched would fail the checks.
  int s = -1, e = -1;
  mine.GetSel(s, e);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(e, 3);

  // Check boxes answer the button messages whatever object they have.
  dlg.CheckDlgButton(1003, BST_CHECKED);
  EXPECT_EQ(dlg.IsDlgButtonChecked(1003), static_cast<UINT>(BST_CHECKED));
  // A hidden button's command still routes when sent.
  static_cast<CButton*>(dlg.GetDlgItem(1005))->Click();
  EXPECT_EQ(dlg.hiddenClicks, 1);
  dlg.DestroyWindow();
  // The attached object loses its handle with the dialog's window, before mine itself goes out of
  // scope.
  EXPECT_EQ(mine.m_hWnd, nullptr);
}

TEST(DialogControls, OwnerDrawnListBoxesAskForVariableHeights) {
  EnsureTestApp();
  RegisterTestTemplate();
  TestDialog dlg;
  ASSERT_TRUE(dlg.Create(kTestDialog, nullptr));
  dlg.ShowWindow(SW_SHOW);
  auto* list = static_cast<CListBox*>(dlg.GetDlgItem(1004));
  // Lets the event loop run so that the shown list can lay out its entries before their rectangles
  // are read.
  PumpFor(20);
  CRect r0, r1;
  ASSERT_EQ(list->GetItemRect(0, &r0), 0);
  ASSERT_EQ(list->GetItemRect(1, &r1), 0);
  EXPECT_EQ(r0.Height(), 15);
  EXPECT_EQ(r1.Height(), 40);
  // Looks only for entry 1, since how often and in which order the list asks is not part of the
  // rule.
  EXPECT_NE(std::find(dlg.measured.begin(), dlg.measured.end(), 1u), dlg.measured.end());
  EXPECT_EQ(list->GetCount(), 2);
  CString text;
  list->GetText(1, text);
  EXPECT_EQ(text, "tall");
  list->SetItemData(1, 77);
  EXPECT_EQ(list->GetItemData(1), 77u);
  // Index 5 is past the two entries; the error value arrives as an unsigned number, hence the
  // cast.
  EXPECT_EQ(list->GetItemData(5), static_cast<DWORD_PTR>(LB_ERR));
  dlg.DestroyWindow();
}

}  // namespace

namespace {

TEST(DialogTemplates, ADialogThatDoesNotPlaceItselfIsCentredOverItsOwner) {
  EnsureTestApp();
  RegisterTestTemplate();
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, CRect(100, 80, 700, 480), nullptr, 0));
  CRect ownerRect;
  // Read back from the window, so the comparison holds even if it was not placed exactly where
  // CreateEx was told.
  owner.GetWindowRect(&ownerRect);
  CDialog dlg(kTestDialog, &owner);
  CRect seen;
  // The rectangle is taken while the dialog runs, because its window is gone once DoModal returns.
  QTimer::singleShot(0, [&] {
    dlg.GetWindowRect(&seen);
    dlg.EndDialog(IDOK);
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  // One pixel is allowed because an odd difference in size cannot be halved exactly.
  EXPECT_NEAR(seen.CenterPoint().x, ownerRect.CenterPoint().x, 1);
  EXPECT_NEAR(seen.CenterPoint().y, ownerRect.CenterPoint().y, 1);
}

}  // namespace
