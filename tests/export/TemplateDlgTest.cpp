// The Change Label Template dialog on the offscreen platform: its lists,
// deleting (indexes that stay right in both lists), OK without a
// selection, the case-kind switch with its default design, Cancel, and the
// wizard's results listed by name.
#include "TemplateSupport.h"
#include "print/TemplateDlg.h"

using namespace templatetest;

namespace {

class TestTemplateDlg : public CTemplateDlg {
 public:
  using CTemplateDlg::CTemplateDlg;
  INT_PTR RunWizard(int index, BOOL bNew, BYTE part) override {
    wizardCalls.push_back({index, bNew, part});
    if (onWizard) onWizard(index, bNew);
    return 1;
  }
  struct Call {
    int index;
    BOOL bNew;
    BYTE part;
  };
  std::vector<Call> wizardCalls;
  std::function<void(int, BOOL)> onWizard;
};

std::vector<CString> Entries(CListBox& list) {
  std::vector<CString> out;
  for (int i = 0; i < list.GetCount(); ++i) {
    CString s;
    list.GetText(i, s);
    out.push_back(s);
  }
  return out;
}

int Selected(CListBox& list) { return list.GetCurSel() < 0 ? -1 : static_cast<int>(list.GetItemData(list.GetCurSel())); }

}  // namespace

TEST(TemplateDlg, ListsByKindSortedWithTheirIndexes) {
  TemplateFixture fx;
  const int b = fx.AddCopy(0, "B Disc");
  fx.view.m_nDiscTemplate = b;
  std::vector<CString> discs, cases;
  int disc = -2, cover = -2;
  BOOL deleteDisc = FALSE, deleteCase = FALSE;
  BYTE flag = 1, flagWhileOpen = 1;
  TemplateContext().pFileNewOpenEnabled = &flag;
  TestTemplateDlg dlg(nullptr, &fx.view);
  EXPECT_EQ(RunModal<TestTemplateDlg>(dlg,
                                      [&](TestTemplateDlg& d) {
                                        discs = Entries(d.m_listDisc);
                                        cases = Entries(d.m_listCase);
                                        disc = Selected(d.m_listDisc);
                                        cover = Selected(d.m_listCase);
                                        deleteDisc = d.m_btnDeleteDisc.IsWindowEnabled();
                                        deleteCase = d.m_btnDeleteCase.IsWindowEnabled();
                                        flagWhileOpen = flag;
                                        d.OnCancel();
                                      }),
            -1);
  EXPECT_EQ(discs, (std::vector<CString>{"(CD/DVD Disc Label - Generic)", "B Disc"}));
  EXPECT_EQ(cases.size(), 3u);
  EXPECT_EQ(disc, b);
  EXPECT_EQ(cover, fx.view.m_nCoverTemplate);
  EXPECT_TRUE(deleteDisc);
  EXPECT_TRUE(deleteCase);
  EXPECT_EQ(flagWhileOpen, 0);
  EXPECT_EQ(flag, 1);
}

// Deleting the current disc template: the first disc entry becomes current,
// and the case index past it moves down too (it named the next template or
// lay past the end before). The deletion stays after Cancel and is in
// labels.ini.
TEST(TemplateDlg, DeletingKeepsBothIndexesRight) {
  TemplateFixture fx;
  // 0 disc "(CD/DVD...)", 1 jewel, 2 DVD, 3 DVD slim, 4 disc "A", 5 jewel "Z"
  const int a = fx.AddCopy(0, "A Disc");
  const int z = fx.AddCopy(1, "Z Jewel");
  fx.view.m_nDiscTemplate = 0;
  fx.view.m_nCoverTemplate = z;
  fx.host.lastJewel = z;
  fx.host.lastDvd = 2;
  TestTemplateDlg dlg(nullptr, &fx.view);
  BOOL deleteDisabled = FALSE;
  RunModal<TestTemplateDlg>(dlg, [&](TestTemplateDlg& d) {
    d.OnDeleteDiscTemplate();  // the current disc template, index 0
    deleteDisabled = !d.m_btnDeleteDisc.IsWindowEnabled();
    d.OnCancel();
  });
  ASSERT_EQ(fx.host.messages.size(), 1u);
  EXPECT_EQ(fx.host.messages[0].text, "Are you sure you want to delete the ''(CD/DVD Disc Label - Generic)'' template?");
  EXPECT_EQ(fx.host.messages[0].buttons, "Yes`No`");
  EXPECT_EQ(fx.view.m_templates.GetSize(), 5);
  EXPECT_STREQ(fx.At(fx.view.m_nDiscTemplate)->m_strName, "A Disc");
  EXPECT_EQ(fx.view.m_nDiscTemplate, a - 1);
  EXPECT_EQ(fx.view.m_nCoverTemplate, z - 1) << "the case index follows the deletion";
  EXPECT_STREQ(fx.At(fx.view.m_nCoverTemplate)->m_strName, "Z Jewel");
  EXPECT_EQ(fx.host.lastJewel, z - 1) << "the remembered jewel template too";
  EXPECT_EQ(fx.host.lastDvd, 1);
  EXPECT_TRUE(deleteDisabled) << "the last disc template cannot be deleted";
  const std::vector<CLabelDim> stored = fx.ReadBack();
  ASSERT_EQ(stored.size(), 5u);
  EXPECT_STREQ(stored[a - 1].m_strName, "A Disc");
}

// Deleting a template listed before the current one keeps the same template
// current under its index less one; "No" deletes nothing.
TEST(TemplateDlg, DeletingAnotherTemplate) {
  TemplateFixture fx;
  fx.view.m_nCoverTemplate = 3;  // DVD Slim
  TestTemplateDlg dlg(nullptr, &fx.view);
  fx.host.answers = {2, 1};
  RunModal<TestTemplateDlg>(dlg, [&](TestTemplateDlg& d) {
    d.m_listCase.SetCurSel(d.m_listCase.FindStringExact(-1, "(CD Jewel Case - Plain Paper)"));
    d.OnDeleteCaseTemplate();  // "No"
    EXPECT_EQ(fx.view.m_templates.GetSize(), 4);
    d.m_listCase.SetCurSel(d.m_listCase.FindStringExact(-1, "(CD Jewel Case - Plain Paper)"));
    d.OnDeleteCaseTemplate();
    d.OnCancel();
  });
  EXPECT_EQ(fx.view.m_templates.GetSize(), 3);
  EXPECT_EQ(fx.view.m_nCoverTemplate, 2);
  EXPECT_STREQ(fx.At(fx.view.m_nCoverTemplate)->m_strName, "(DVD Slim Case - Plain Paper)");
  for (const CString& name : fx.Names()) EXPECT_STRNE(name, "(CD Jewel Case - Plain Paper)");
}

// OK with an empty selection keeps the current template instead of taking
// the index -1.
TEST(TemplateDlg, OkWithoutASelection) {
  TemplateFixture fx;
  const int cover = fx.view.m_nCoverTemplate, disc = fx.view.m_nDiscTemplate;
  TestTemplateDlg dlg(nullptr, &fx.view);
  EXPECT_EQ(RunModal<TestTemplateDlg>(dlg,
                                      [&](TestTemplateDlg& d) {
                                        d.m_listCase.SetCurSel(-1);
                                        d.m_listDisc.SetCurSel(-1);
                                        d.OnOK();
                                      }),
            1);
  EXPECT_EQ(fx.view.m_nCoverTemplate, cover);
  EXPECT_EQ(fx.view.m_nDiscTemplate, disc);
}

// Cancel keeps the current templates whatever was chosen meanwhile.
TEST(TemplateDlg, CancelKeepsTheCurrentTemplates) {
  TemplateFixture fx;
  const int b = fx.AddCopy(0, "B Disc");
  TestTemplateDlg dlg(nullptr, &fx.view);
  EXPECT_EQ(RunModal<TestTemplateDlg>(dlg,
                                      [&](TestTemplateDlg& d) {
                                        d.m_listDisc.SetCurSel(d.m_listDisc.FindStringExact(-1, "B Disc"));
                                        d.OnSelchangeDiscList();
                                        d.OnCancel();
                                      }),
            -1);
  EXPECT_EQ(fx.view.m_nDiscTemplate, 0);
  EXPECT_TRUE(fx.host.messages.empty());
  (void)b;
}

// From a jewel to a DVD template: the question, and the default DVD design
// when it is answered with OK and nothing is left unsaved.
TEST(TemplateDlg, SwitchingCaseKinds) {
  struct Case {
    const char* name;
    int answer;
    BOOL saved;
    const char* design;
  };
  for (const Case& c : {Case{"ok", 1, TRUE, "Default1_dvd.vnl"}, Case{"ok, box ticked", 4, TRUE, "Default1_dvd.vnl"},
                        Case{"cancel", 2, TRUE, ""}, Case{"save refused", 1, FALSE, ""}}) {
    TemplateFixture fx;
    CString opened;
    TemplateContext().saveModified = [&] { return c.saved; };
    TemplateContext().isModified = [&] { return !c.saved; };
    TemplateContext().openDefaultDesign = [&](const CString& name) { opened = name; };
    fx.host.answers = {c.answer};
    TestTemplateDlg dlg(nullptr, &fx.view);
    EXPECT_EQ(RunModal<TestTemplateDlg>(dlg,
                                        [&](TestTemplateDlg& d) {
                                          d.m_listCase.SetCurSel(d.m_listCase.FindStringExact(-1, "(DVD Case - Plain Paper)"));
                                          d.OnSelchangeCaseList();
                                          d.OnOK();
                                        }),
              1)
        << c.name;
    ASSERT_EQ(fx.host.messages.size(), 1u) << c.name;
    EXPECT_EQ(fx.host.messages[0].text,
              "You have switched to a DVD case template.\r\nThe default DVD case label will now be loaded.");
    EXPECT_EQ(fx.host.messages[0].buttons, "OK`Cancel`");
    EXPECT_STREQ(opened, c.design) << c.name;
    EXPECT_EQ(fx.At(fx.view.m_nCoverTemplate)->m_nKind, CLabelDim::kindDvd) << c.name;
  }
}

// The DVD previews cross: the booklet (sheet 1) shows on the right.
TEST(TemplateDlg, PreviewsOfEachCaseKind) {
  TemplateFixture fx;
  TestTemplateDlg dlg(nullptr, &fx.view);
  RunModal<TestTemplateDlg>(dlg, [&](TestTemplateDlg& d) {
    EXPECT_STREQ(d.m_stPage2.GetWindowText(), "Front Cover");
    EXPECT_STREQ(d.m_stPage3.GetWindowText(), "Back Cover");
    EXPECT_EQ(d.m_previewPage2.m_pSourceDC, &d.m_dcPage2);
    d.m_listCase.SetCurSel(d.m_listCase.FindStringExact(-1, "(DVD Case - Plain Paper)"));
    d.OnSelchangeCaseList();
    EXPECT_STREQ(d.m_stPage2.GetWindowText(), "Case");
    EXPECT_STREQ(d.m_stPage3.GetWindowText(), "Booklet");
    EXPECT_EQ(d.m_previewPage3.m_pSourceDC, &d.m_dcPage2);
    EXPECT_EQ(d.m_previewPage2.m_pSourceDC, &d.m_dcPage3);
    // The disc sketch: a white sheet in the middle of the patterned frame.
    CBitmap* bm = d.m_dcDisc.GetCurrentBitmap();
    rendertest::Pixels px(bm->GetSafeHandle());
    EXPECT_EQ(px.At(d.m_nPreviewWidth / 2, 12), RGB(255, 255, 255));
    d.OnCancel();
  });
}

// The wizard's starting part follows the preview clicked; a template it
// makes is listed while the earlier selections stay.
TEST(TemplateDlg, EditingAndCreatingThroughTheWizard) {
  TemplateFixture fx;
  TestTemplateDlg dlg(nullptr, &fx.view);
  dlg.onWizard = [&](int index, BOOL bNew) {
    if (bNew) fx.AddCopy(index, "Custom Jewel Case 1");
  };
  std::vector<CString> cases;
  CString selected;
  RunModal<TestTemplateDlg>(dlg, [&](TestTemplateDlg& d) {
    d.OnEditDiscTemplate();
    d.OnEditCaseTemplate();
    d.OnEditPage3Template();
    d.OnNewCaseTemplate();
    cases = Entries(d.m_listCase);
    d.m_listCase.GetText(d.m_listCase.GetCurSel(), selected);
    d.m_listCase.SetCurSel(d.m_listCase.FindStringExact(-1, "(DVD Case - Plain Paper)"));
    d.OnEditCaseTemplate();
    d.OnEditPage3Template();
    d.OnCancel();
  });
  ASSERT_EQ(dlg.wizardCalls.size(), 6u);
  EXPECT_EQ(dlg.wizardCalls[0].part, 1);  // disc
  EXPECT_EQ(dlg.wizardCalls[1].part, 1);  // jewel, page 2: the front cover
  EXPECT_EQ(dlg.wizardCalls[2].part, 0);  // jewel, page 3: the back cover
  EXPECT_TRUE(dlg.wizardCalls[3].bNew);
  EXPECT_EQ(dlg.wizardCalls[4].part, 0);  // DVD, page 2 shows the case
  EXPECT_EQ(dlg.wizardCalls[5].part, 1);  // DVD, page 3 shows the booklet
  EXPECT_NE(std::find(cases.begin(), cases.end(), CString("Custom Jewel Case 1")), cases.end());
  EXPECT_STREQ(selected, "(CD Jewel Case - Plain Paper)");
}
