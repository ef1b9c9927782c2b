// The label alignment wizard on the offscreen platform: typing lengths in
// inches and millimetres, the clamps (the hole always inside the disc,
// positions never below 0), paper and page changes, and templates saved in
// both units and read back from labels.ini.
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QWidget>
#include <algorithm>
#include <climits>

#include "TemplateSupport.h"
#include "print/AlignWizardDlg.h"
#include "print/LabelPreview.h"
#include "print/ToggleButton.h"

using namespace templatetest;

namespace {

int RunWizard(TemplateFixture& fx, int index, BOOL bNew, BYTE part,
              const std::function<void(CAlignWizardDlg&)>& act) {
  CAlignWizardDlg dlg(index, bNew, part, nullptr, &fx.view, &fx.settings);
  return RunModal<CAlignWizardDlg>(dlg, act);
}

// Types text into an edit box of the wizard and leaves it.
void Type(CAlignWizardDlg& d, int id, const char* text) {
  CWnd* edit = d.GetDlgItem(id);
  ASSERT_TRUE(edit);
  edit->SetWindowText(text);
  d.CommitEdit(edit);
}

// Types text into a box with key events, the way a user does: the box gets
// the focus and keeps it.
void TypeKeys(CAlignWizardDlg& d, int id, const char* text) {
  CWnd* edit = d.GetDlgItem(id);
  ASSERT_TRUE(edit);
  // The focus moves only inside the active window.
  d.m_hWnd->activateWindow();
  QElapsedTimer t;
  t.start();
  while (QApplication::activeWindow() != d.m_hWnd && t.elapsed() < 2000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  edit->SetFocus();
  edit->SetWindowText("");
  for (const char* p = text; *p; ++p) {
    const int key = *p >= '0' && *p <= '9' ? Qt::Key_0 + (*p - '0') : *p == '.' ? Qt::Key_Period : Qt::Key_A + (*p | 0x20) - 'a';
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
      QKeyEvent e(type, key, Qt::NoModifier, QString(QChar(*p)));
      QApplication::sendEvent(edit->m_hWnd, &e);
    }
  }
  ASSERT_STREQ(edit->GetWindowText(), text);
  ASSERT_EQ(CWnd::GetFocus(), edit);
}

void Click(CAlignWizardDlg& d, int id) { d.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

}  // namespace

TEST(AlignWizard, ParsingLengths) {
  struct Case {
    const char* text;
    int mils;
  };
  for (const Case& c : {Case{"1.5 ''", 1500}, Case{"2.34567", 2345}, Case{"6", 6000}, Case{"0.5", 500},
                        Case{"-1.5", 1500}, Case{"-2", -2000}, Case{"", 0}, Case{"1.x5", 1050},
                        Case{"99999999999999999999", INT_MAX}, Case{"99999999999999.5", INT_MAX}})
    EXPECT_EQ(CAlignWizardDlg::ParseInches(c.text), c.mils) << c.text;
  EXPECT_EQ(CAlignWizardDlg::MillimetresToMils(12.34), 485);
  EXPECT_EQ(CAlignWizardDlg::MillimetresToMils(1e30), INT_MAX);
  EXPECT_FLOAT_EQ(StrToFloat("12.5 mm"), 12.5f);
  EXPECT_FLOAT_EQ(StrToFloat("mm"), 0.0f);
  EXPECT_STREQ(CAlignWizardDlg::FormatLength(1062, TRUE), "1.062 ''");
  EXPECT_STREQ(CAlignWizardDlg::FormatLength(485, FALSE), "12.3 mm");
}

// Diameters: the outer within 1062-5000, the inner within 562 and the outer
// less 500, also after the outer shrinks.
TEST(AlignWizard, DiameterClamps) {
  TemplateFixture fx;
  struct Step {
    int id;
    const char* text;
    int outer, inner;
    const char* shown;
  };
  std::vector<Step> steps = {
      {1183, "0.5", 1062, 562, "1.062 ''"},     // too small: the hole follows
      {1183, "6", 5000, 562, "5.000 ''"},       // too large, the hole stays
      {1184, "4.5", 5000, 4500, "4.500 ''"},
      {1183, "2", 2000, 1500, "2.000 ''"},      // the hole shrinks with the disc
      {1183, "2.4", 2400, 1500, "2.400 ''"},
      {1184, "2", 2400, 1900, "1.900 ''"},
      {1184, "0.1", 2400, 562, "0.562 ''"},
  };
  RunWizard(fx, 0, FALSE, 1, [&](CAlignWizardDlg& d) {
    for (const Step& s : steps) {
      Type(d, s.id, s.text);
      EXPECT_EQ(d.Copy()->m_nWidth1, s.outer) << s.text;
      EXPECT_EQ(d.Copy()->m_nWidth2, s.outer);
      EXPECT_EQ(d.Copy()->m_nHeight1, s.inner) << s.text;
      EXPECT_EQ(d.Copy()->m_nHeight2, s.inner);
      EXPECT_STREQ(d.GetDlgItem(s.id)->GetWindowText(), s.shown) << s.text;
    }
    d.EndDialog(IDCANCEL);
  });
}

TEST(AlignWizard, PositionClamps) {
  TemplateFixture fx;
  RunWizard(fx, 1, FALSE, 1, [&](CAlignWizardDlg& d) {
    CLabelDim& c = *d.Copy();
    Type(d, 1185, "20");  // past the right edge: ends at the edge
    EXPECT_EQ(c.m_nLeft1, c.m_nPage1Width - c.m_nWidth1);
    Type(d, 1186, "-1");
    EXPECT_EQ(c.m_nTop1, 0);
    // A part wider than its sheet starts at the edge instead of before it.
    c.m_nWidth1 = c.m_nPage1Width + 1000;
    Type(d, 1185, "3");
    EXPECT_EQ(c.m_nLeft1, 0);
    d.EndDialog(IDCANCEL);
  });
}

TEST(AlignWizard, MillimetresTypedAndStepped) {
  TemplateFixture fx;
  fx.settings.m_strUnits = "Millimeters";
  RunWizard(fx, 0, FALSE, 1, [&](CAlignWizardDlg& d) {
    Type(d, 1185, "12.34");
    EXPECT_EQ(d.Copy()->m_nLeft1, 485);
    EXPECT_STREQ(d.GetDlgItem(1185)->GetWindowText(), "12.3 mm");
    d.OnDelta(1185, TRUE);
    EXPECT_EQ(d.Copy()->m_nLeft1, CAlignWizardDlg::MillimetresToMils(12.4f));
    Type(d, 1183, "10");  // below the smallest disc: shown as the clamped value
    EXPECT_EQ(d.Copy()->m_nWidth1, 1062);
    EXPECT_STREQ(d.GetDlgItem(1183)->GetWindowText(), "27.0 mm");
    d.EndDialog(IDCANCEL);
  });
  fx.settings.m_strUnits = "Inches";
  RunWizard(fx, 0, FALSE, 1, [&](CAlignWizardDlg& d) {
    const int before = d.Copy()->m_nWidth1;
    d.OnDelta(1183, FALSE);
    EXPECT_EQ(d.Copy()->m_nWidth1, before - 10);
    EXPECT_EQ(d.Copy()->m_nWidth2, before - 10);
    d.EndDialog(IDCANCEL);
  });
}

// The disc printer page and back restores both discs' paper positions; on
// the printer page the disc 1 boxes edit its paper position.
TEST(AlignWizard, DiscPrinterPageAndBack) {
  TemplateFixture fx;
  RunWizard(fx, 0, FALSE, 1, [&](CAlignWizardDlg& d) {
    CLabelDim& c = *d.Copy();
    const CPoint disc1(c.m_nLeft1, c.m_nTop1), disc2(c.m_nLeft2, c.m_nTop2);
    d.m_cbPaper.SetCurSel(2);
    d.OnSelchangePaperSize();
    EXPECT_EQ(c.m_nPage1Width, 5500);
    EXPECT_EQ(c.m_nLeft1, (5500 - c.m_nWidth1) / 2);
    EXPECT_FALSE(d.GetDlgItem(1187)->IsWindowVisible());
    Type(d, 1185, "9");  // against the paper sheet's 8500
    EXPECT_EQ(c.m_rcSaved[0].left, 8500 - c.m_nWidth1);
    EXPECT_EQ(c.m_nLeft1, (5500 - c.m_nWidth1) / 2) << "disc 1 stays centred on the printer page";
    d.m_cbPaper.SetCurSel(0);
    d.OnSelchangePaperSize();
    EXPECT_EQ(c.m_nPage1Width, 8500);
    EXPECT_EQ(c.m_nLeft1, 8500 - c.m_nWidth1);
    EXPECT_EQ(c.m_nTop1, disc1.y);
    EXPECT_EQ(CPoint(c.m_nLeft2, c.m_nTop2), disc2);
    d.EndDialog(IDCANCEL);
  });
}

// Two pages fold and double the front cover; one page unfolds it again.
TEST(AlignWizard, PagesOfAJewelCase) {
  TemplateFixture fx;
  RunWizard(fx, 1, FALSE, 1, [&](CAlignWizardDlg& d) {
    CLabelDim& c = *d.Copy();
    d.m_cbPages.SetCurSel(0);
    d.OnSelchangePages();
    EXPECT_EQ(c.m_nSheet2, 2);
    EXPECT_EQ(c.m_bFolded, 0) << "a portrait sheet unfolds the front";
    const int single = c.m_nWidth1;
    d.m_cbPages.SetCurSel(1);
    d.OnSelchangePages();
    EXPECT_EQ(c.m_nSheet2, 3);
    EXPECT_EQ(c.m_bFolded, 1);
    EXPECT_EQ(c.m_nWidth1, 2 * single);
    EXPECT_EQ(c.m_nPage2Width, 8500) << "Letter in inches";
    EXPECT_TRUE(d.m_toggle.IsWindowVisible());
    d.EndDialog(IDCANCEL);
  });
}

TEST(AlignWizard, NewNames) {
  TemplateFixture fx;
  fx.AddCopy(1, "Custom Jewel Case 2");
  fx.AddCopy(1, "Custom Jewel Case 7");
  CString name;
  RunWizard(fx, 1, TRUE, 1, [&](CAlignWizardDlg& d) {
    name = d.Copy()->m_strName;
    EXPECT_STREQ(d.MakeNewName(0), "Custom Disc Label 1");
    d.EndDialog(IDCANCEL);
  });
  EXPECT_STREQ(name, "Custom Jewel Case 8");
}

// New templates made in inches (Letter second sheet) and in millimetres (A4
// second sheet) are appended, written to labels.ini and read back; Cancel
// changes nothing.
TEST(AlignWizard, TemplatesInBothUnitsReadBack) {
  TemplateFixture fx;
  const int count = static_cast<int>(fx.view.m_templates.GetSize());
  EXPECT_EQ(RunWizard(fx, 1, TRUE, 1,
                      [&](CAlignWizardDlg& d) {
                        d.m_cbPages.SetCurSel(0);
                        d.OnSelchangePages();
                        d.m_cbPages.SetCurSel(1);
                        d.OnSelchangePages();
                        Type(d, 1185, "0.75");
                        Type(d, 1071, "Inch Jewel");
                        d.OnOK();
                      }),
            IDOK);
  fx.settings.m_strUnits = "Millimeters";
  EXPECT_EQ(RunWizard(fx, 1, TRUE, 1,
                      [&](CAlignWizardDlg& d) {
                        d.m_cbPages.SetCurSel(0);
                        d.OnSelchangePages();
                        d.m_cbPages.SetCurSel(1);
                        d.OnSelchangePages();
                        Type(d, 1185, "19.1");
                        Type(d, 1071, "Millimetre Jewel");
                        d.OnOK();
                      }),
            IDOK);
  EXPECT_EQ(RunWizard(fx, 0, FALSE, 1,
                      [&](CAlignWizardDlg& d) {
                        Type(d, 1183, "3");
                        d.OnCancel();
                      }),
            IDCANCEL);
  const std::vector<CLabelDim> stored = fx.ReadBack();
  ASSERT_EQ(static_cast<int>(stored.size()), count + 2);
  const CLabelDim& inch = stored[count];
  const CLabelDim& mm = stored[count + 1];
  EXPECT_STREQ(inch.m_strName, "Inch Jewel");
  EXPECT_EQ(inch.m_nLeft1, 750);
  EXPECT_EQ(inch.m_nSheet2, 3);
  EXPECT_EQ(inch.m_nPage2Width, 8500);
  EXPECT_EQ(inch.m_nPage2Height, 11000);
  EXPECT_STREQ(mm.m_strName, "Millimetre Jewel");
  EXPECT_EQ(mm.m_nLeft1, CAlignWizardDlg::MillimetresToMils(19.1f));
  EXPECT_EQ(mm.m_nPage2Width, 8268);
  EXPECT_EQ(mm.m_nPage2Height, 11693);
  EXPECT_EQ(stored[0].m_nWidth1, fx.At(0)->m_nWidth1) << "Cancel left the disc template";
  EXPECT_NE(stored[0].m_nWidth1, 3000);
}

// Saving the current template applies it to the design again.
TEST(AlignWizard, SavingTheCurrentTemplate) {
  TemplateFixture fx;
  RunWizard(fx, fx.view.m_nDiscTemplate, FALSE, 1, [&](CAlignWizardDlg& d) {
    Type(d, 1183, "4.5");
    d.OnOK();
  });
  EXPECT_EQ(fx.At(fx.view.m_nDiscTemplate)->m_nWidth1, 4500);
  EXPECT_EQ(fx.view.FindItem("Disc 1")->m_nWidth, 4500);
}

TEST(ToggleButton, HalvesSplitAt64) {
  EXPECT_EQ(CToggleButton::StateAt(63, 0), 1);
  EXPECT_EQ(CToggleButton::StateAt(64, 0), 0);
  EXPECT_EQ(CToggleButton::StateAt(64, 1), 1);
  EXPECT_EQ(CToggleButton::StateAt(63, 1), 0);
}

TEST(LabelPreview, PlacesTheSheet) {
  CLabelDim landscape;
  landscape.m_nKind = CLabelDim::kindJewel;
  landscape.m_nSheet1 = 2;
  landscape.m_nSheet2 = 3;
  landscape.m_nPage1Width = 11000;
  landscape.m_nPage1Height = 8500;
  // Wide: the width from 87 to 20 short of the right edge, centred below 80.
  CRect r = CLabelPreview::PlaceIn(landscape, 1, 1000, 900);
  EXPECT_EQ(r.left, 87);
  EXPECT_EQ(r.right, 980);
  EXPECT_EQ(r.Height(), (1000 - 107) * 8500 / 11000);
  // Low: the height from the top edge (120 with the toggle) to 10 above the bottom.
  r = CLabelPreview::PlaceIn(landscape, 1, 1600, 500);
  EXPECT_EQ(r.top, 120);
  EXPECT_EQ(r.bottom, 490);
  EXPECT_EQ(r.left, (1600 - r.Width()) / 2);
  // A sheet of no size places nothing instead of dividing by zero.
  CLabelDim empty;
  EXPECT_TRUE(CLabelPreview::PlaceIn(empty, 1, 800, 600).IsRectEmpty());
}

// A DVD template with two sheets: the toggle shows the case and booklet
// pictures, the orientation is offered for the booklet only, and the part
// boxes follow the toggle.
TEST(AlignWizard, DvdCaseAndBooklet) {
  TemplateFixture fx;
  RunWizard(fx, 2, FALSE, 0, [&](CAlignWizardDlg& d) {
    EXPECT_EQ(d.m_toggle.m_bDvdPictures, 1);
    EXPECT_EQ(d.Toggle(), 0);
    EXPECT_FALSE(d.m_cbOrientation.IsWindowVisible()) << "the case's sheet";
    EXPECT_TRUE(d.GetDlgItem(1187)->IsWindowVisible());
    EXPECT_FALSE(d.GetDlgItem(1185)->IsWindowVisible());
    EXPECT_STREQ(d.m_stLeft1.GetWindowText(), "Left");
    EXPECT_FALSE(d.GetDlgItem(1183)->IsWindowVisible()) << "no diameters on a case";
    d.Toggle() = 1;
    d.UpdateLayout();
    EXPECT_TRUE(d.m_cbOrientation.IsWindowVisible());
    EXPECT_TRUE(d.GetDlgItem(1185)->IsWindowVisible());
    EXPECT_FALSE(d.GetDlgItem(1187)->IsWindowVisible());
    d.EndDialog(IDCANCEL);
  });
}

// A value typed into a box counts without leaving the box: Save, switching
// the part, a list change or an up-down step commit it; leaving the box by
// the focus commits it too.
TEST(AlignWizard, TypedValuesCountWhereverTheFocusIs) {
  TemplateFixture fx;
  // Save with the focus still in the box.
  EXPECT_EQ(RunWizard(fx, 0, FALSE, 1,
                      [&](CAlignWizardDlg& d) {
                        TypeKeys(d, 1183, "4.2");
                        Click(d, IDOK);
                      }),
            IDOK);
  EXPECT_EQ(fx.At(0)->m_nWidth1, 4200);
  EXPECT_EQ(fx.ReadBack()[0].m_nWidth2, 4200);
  // The name as well.
  RunWizard(fx, 0, FALSE, 1, [&](CAlignWizardDlg& d) {
    TypeKeys(d, 1071, "Typed");
    Click(d, IDOK);
  });
  EXPECT_STREQ(fx.ReadBack()[0].m_strName, "Typed");

  // The part switch of a two-sheet jewel case: the front's value typed,
  // then the back shown and its value typed, then Save.
  RunWizard(fx, 1, FALSE, 1, [&](CAlignWizardDlg& d) {
    ASSERT_TRUE(d.m_toggle.IsWindowVisible());
    TypeKeys(d, 1185, "0.6");
    d.m_toggle.OnLButtonDown(0, CPoint(100, 10));
    EXPECT_EQ(d.Toggle(), 0);
    EXPECT_EQ(d.Copy()->m_nLeft1, 600);
    TypeKeys(d, 1187, "0.7");
    Click(d, IDOK);
  });
  EXPECT_EQ(fx.At(1)->m_nLeft1, 600);
  EXPECT_EQ(fx.At(1)->m_nLeft2, 700);

  // A units change reads the box in the units it was typed in; an up-down
  // step starts from the typed value.
  RunWizard(fx, 0, FALSE, 1, [&](CAlignWizardDlg& d) {
    TypeKeys(d, 1185, "1");
    d.m_cbUnits.SetCurSel(1);
    d.OnSelchangeUnits();
    EXPECT_EQ(d.Copy()->m_nLeft1, 1000);
    EXPECT_STREQ(d.GetDlgItem(1185)->GetWindowText(), "25.4 mm");
    d.m_cbUnits.SetCurSel(0);
    d.OnSelchangeUnits();
    TypeKeys(d, 1186, "2");
    d.OnDelta(1186, TRUE);
    EXPECT_EQ(d.Copy()->m_nTop1, 2010);
    d.EndDialog(IDCANCEL);
  });
  EXPECT_NE(fx.At(0)->m_nLeft1, 1000) << "Cancel keeps the template";

  // Leaving the box by the focus commits it; passing through a box without
  // typing leaves its value alone (a millimetre text read back would round).
  fx.settings.m_strUnits = "Millimeters";
  RunWizard(fx, 0, FALSE, 1, [&](CAlignWizardDlg& d) {
    TypeKeys(d, 1183, "100");
    d.GetDlgItem(1184)->SetFocus();
    EXPECT_EQ(d.Copy()->m_nWidth1, CAlignWizardDlg::MillimetresToMils(100));
    EXPECT_STREQ(d.GetDlgItem(1183)->GetWindowText(), "100.0 mm");
    d.Copy()->m_nLeft1 = 485;
    d.ShowValues();
    d.GetDlgItem(1185)->SetFocus();
    d.GetDlgItem(1186)->SetFocus();
    d.GetDlgItem(1185)->SetFocus();
    EXPECT_EQ(d.Copy()->m_nLeft1, 485);
    d.EndDialog(IDCANCEL);
  });
}

// The top row: every list shows its longest entry ("2 Pages" was cut) and
// no box reaches into the next, for a jewel case and for a DVD case.
TEST(AlignWizard, TopRowListsHoldTheirEntries) {
  TemplateFixture fx;
  for (int index : {1, 2}) {
    RunWizard(fx, index, FALSE, 1, [&](CAlignWizardDlg& d) {
      std::vector<CRect> row;
      for (CComboBox* box : {&d.m_cbUnits, &d.m_cbPaper, &d.m_cbPages, &d.m_cbOrientation, &d.m_cbFolded}) {
        if (!box->IsWindowVisible()) continue;
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CFont* old = dc.SelectObject(box->GetFont());
        for (int i = 0; i < box->GetCount(); ++i) {
          CString text;
          box->GetLBText(i, text);
          CRect r;
          box->GetWindowRect(&r);
          EXPECT_GE(r.Width(), dc.GetTextExtent(text).cx + CAlignWizardDlg::kListChrome) << text.GetString();
        }
        dc.SelectObject(old);
        CRect r;
        box->GetWindowRect(&r);
        d.ScreenToClient(&r);
        row.push_back(r);
      }
      ASSERT_GE(row.size(), 4u) << index;
      std::sort(row.begin(), row.end(), [](const CRect& a, const CRect& b) { return a.left < b.left; });
      for (size_t i = 1; i < row.size(); ++i) EXPECT_LE(row[i - 1].right, row[i].left) << index;
      CRect save;
      d.m_btnSave.GetWindowRect(&save);
      d.ScreenToClient(&save);
      EXPECT_TRUE(save.top >= row.back().bottom || save.left >= row.back().right) << "Save clear of the lists";
      d.EndDialog(IDCANCEL);
    });
  }
}
