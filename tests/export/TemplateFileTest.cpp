// labels.ini from outside: lengths no template of the program holds are
// brought into its ranges when the file is read, so that applying them to
// a design cannot overflow; a template that still cannot be applied ends
// in its message.
#include <climits>
#include <fstream>

#include "TemplateSupport.h"

using namespace templatetest;

namespace {

// labels.ini with a disc and a jewel-case template whose every number after
// the name is v, the disc template and the cover template chosen.
void WriteLabels(const CString& folder, long long v) {
  designtest::Bytes b;
  b.u16(2);
  for (int kind : {0, 1}) {
    if (kind == 0)
      b.newClass(420, "CLabelDim");
    else
      b.u16(0x8001);
    b.i32(kind).str(kind == 0 ? "Disc" : "Case");
    for (int i = 0; i < 16 + 24; ++i) b.i32(v);
  }
  b.raw("0,1");
  std::ofstream((folder + "/labels.ini").str(), std::ios::binary)
      .write(reinterpret_cast<const char*>(b.b.data()), static_cast<std::streamsize>(b.b.size()));
}

void ExpectInRange(const CLabelDim& t) {
  for (int v : {t.m_nPage1Width, t.m_nPage1Height, t.m_nPage2Width, t.m_nPage2Height, t.m_nLeft1, t.m_nLeft2,
                t.m_nTop1, t.m_nTop2, t.m_nWidth1, t.m_nWidth2, t.m_nHeight1, t.m_nHeight2, t.m_nTabWidth}) {
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 11693);
  }
  for (int v : {t.m_nSheet1, t.m_nSheet2}) {
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 3);
  }
  EXPECT_TRUE(t.m_bFolded == 0 || t.m_bFolded == 1);
  for (const RECT& r : t.m_rcSaved)
    for (LONG v : {r.left, r.top, r.right, r.bottom}) {
      EXPECT_GE(v, 0);
      EXPECT_LE(v, 11693);
    }
}

TEST(TemplateFile, AbsurdLengthsAreBroughtIntoRangeAndApplyToTheDesign) {
  for (long long v : {static_cast<long long>(INT_MAX), static_cast<long long>(INT_MIN), -1LL, 1000000LL}) {
    SCOPED_TRACE(v);
    TemplateFixture fx;
    WriteLabels(fx.host.DataFolder(), v);
    fx.view.LoadTemplates();
    ASSERT_EQ(fx.view.m_templates.GetSize(), 2);
    for (int i = 0; i < 2; ++i) ExpectInRange(*fx.At(i));
    EXPECT_EQ(fx.view.m_nDiscTemplate, 0);
    EXPECT_EQ(fx.view.m_nCoverTemplate, 1);
    fx.view.OnTemplateChanged();
    EXPECT_TRUE(fx.boxes.texts.empty()) << fx.boxes.texts.front();
    for (const char* part : {"Front Cover", "Back Cover", "Disc 1", "Disc 2"}) {
      CRichChild* item = fx.view.FindItem(part);
      ASSERT_NE(item, nullptr) << part;
      EXPECT_LE(item->m_nWidth, 2 * 11693) << part;
      EXPECT_GE(item->m_nWidth, 0) << part;
    }
  }
}

TEST(TemplateFile, ATemplateThatCannotBeAppliedEndsInItsMessage) {
  TemplateFixture fx;
  // A picture of a design from outside, far out on the front cover: moving
  // the cover would carry it past the largest length.
  fx.AddCopy(1, "Moved");
  CLabelDim* moved = fx.At(fx.view.m_templates.GetSize() - 1);
  moved->m_nLeft1 += 100;
  CRichChild* front = fx.view.FindItem("Front Cover");
  auto* far = new CRichChild;
  far->m_strName = "Image(1)";
  far->m_strKind = "Image";
  far->m_strPart = "Front Cover";
  far->m_strSheet = front->m_strSheet;
  far->m_nLeft = INT_MAX - 50;
  far->m_nWidth = 100;
  far->m_nHeight = 100;
  fx.view.m_items.Add(far);
  fx.view.m_nCoverTemplate = static_cast<int>(fx.view.m_templates.GetSize() - 1);
  fx.view.OnTemplateChanged();
  EXPECT_EQ(fx.boxes.texts, std::vector<std::string>{"Error 117"});
}

}  // namespace
