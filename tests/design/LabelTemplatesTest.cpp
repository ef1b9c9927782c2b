/*
 * Exercises how the view loads, saves and chooses label templates, each time against a fresh
 * temporary host. Files are built byte by byte and placed in the host's folders before
 * LoadTemplates runs; the tests then look at the template names and at the disc and cover indices.
 * Saving is checked in the other direction, by comparing labels.ini with expected bytes and
 * loading it into a second view. Templates have kind 0 for a disc, 1 for a jewel case and 2 for a
 * DVD case, and an index is only kept if it names a template of the fitting kind.
 */
#include <gtest/gtest.h>

#include "DesignTestSupport.h"
#include "design/LabelDim.h"
#include "design/Tavrel6View.h"

using namespace designtest;

namespace {

// Writes one template without its class tag, so newClass or classRef must come first. Besides the
// name this is 164 bytes: kind and sheet1 take 8, the numbers 1 to 15 take 60 and the closing 24
// zeros take 96.
void WriteTemplate(Bytes& b, int kind, const std::string& name, int sheet1) {
  b.i32(kind).str(name).i32(sheet1);
  for (int i = 0; i < 15; ++i) b.i32(i + 1);
  for (int i = 0; i < 24; ++i) b.i32(0);
}

std::vector<std::string> Names(const CTavrel6View& view) {
  std::vector<std::string> names;
  for (CObject* obj : view.m_templates) names.push_back(static_cast<CLabelDim*>(obj)->m_strName.str());
  return names;
}

const std::vector<std::string> kBuiltIns = {"(CD/DVD Disc Label - Generic)", "(CD Jewel Case - Plain Paper)",
                                           "(DVD Case - Plain Paper)", "(DVD Slim Case - Plain Paper)"};

}  // namespace

TEST(LabelTemplates, BuiltInsWhenNoFileIsAnywhere) {
  FakeHost host;
  CTavrel6View view(&host);
  view.LoadTemplates();
  EXPECT_EQ(Names(view), kBuiltIns);
  EXPECT_EQ(view.m_nDiscTemplate, 0);
  EXPECT_EQ(view.m_nCoverTemplate, 1);
  // Built-in templates leave saving off; it comes on when a file was read from the data folder, as
  // the next test shows.
  EXPECT_EQ(view.m_bSaveTemplates, 0);
  const CLabelDim* dvd = view.GetTemplate(2);
  EXPECT_EQ(dvd->m_nKind, 2);
  EXPECT_EQ(dvd->m_nLeft2, 145);
  EXPECT_EQ(dvd->m_nWidth2, 10727);
  EXPECT_EQ(dvd->m_nTabWidth, 5079);
  const CLabelDim* slim = view.GetTemplate(3);
  EXPECT_EQ(slim->m_nLeft2, 283);
  EXPECT_EQ(slim->m_nWidth2, 10433);
  // A name that SetDefaultTemplate does not know leaves the template without a name.
  CLabelDim untouched;
  view.SetDefaultTemplate(&untouched, "Other");
  EXPECT_TRUE(untouched.m_strName.IsEmpty());
}

TEST(LabelTemplates, FileBytesAndReadBack) {
  FakeHost host;
  CTavrel6View view(&host);
  view.LoadTemplates();
  // Both indices are wrong on purpose: 3 is a DVD template and 12 is past the end of the four.
  // Saving writes them as they stand, and it is loading that brings them back to 0 and 1.
  view.m_nDiscTemplate = 3;
  view.m_nCoverTemplate = 12;
  ASSERT_TRUE(view.SaveTemplates());
  std::vector<BYTE> bytes = ReadFile(host.root + "/data/labels.ini");

  Bytes expected;
  expected.u16(4);
  const CLabelDim* d = view.GetTemplate(0);
  for (int i = 0; i < 4; ++i) {
    // Only the first template names its class; the other three refer back to it as class 1.
    const CLabelDim* t = view.GetTemplate(i);
    if (i == 0)
      expected.newClass(420, "CLabelDim");
    else
      expected.classRef(1);
    expected.i32(t->m_nKind).str(t->m_strName.str());
    for (int v : {t->m_nSheet1, t->m_nSheet2, t->m_nPage1Width, t->m_nPage1Height, t->m_nPage2Width,
                  t->m_nPage2Height, t->m_nLeft1, t->m_nLeft2, t->m_nTop1, t->m_nTop2, t->m_nWidth1, t->m_nWidth2,
                  t->m_nHeight1, t->m_nHeight2, t->m_bFolded, t->m_nTabWidth})
      expected.i32(v);
    for (int r = 0; r < 24; ++r) expected.i32(0);
  }
  (void)d;
  expected.raw("3,12");
  EXPECT_EQ(bytes, expected.b);
  // The sum is 798: the count, the class header with its 9-letter name, four templates of 164
  // bytes, four names with a length byte each, three class references and the 4 characters of
  // "3,12".
  EXPECT_EQ(bytes.size(), 2 + (6 + 9) + 4 * 164 + (1 + 29) + (1 + 29) + (1 + 24) + (1 + 29) + 3 * 2 + 4);

  // Read back from the data folder (indices are brought to templates of the
  // right kind: 3 and 12 name none).
  CTavrel6View again(&host);
  again.LoadTemplates();
  EXPECT_EQ(Names(again), kBuiltIns);
  EXPECT_EQ(again.m_bSaveTemplates, 1);
  EXPECT_EQ(again.m_nDiscTemplate, 0);
  EXPECT_EQ(again.m_nCoverTemplate, 1);
}

TEST(LabelTemplates, FoldersAndBrokenFiles) {
  struct Case {
    const char* what;
    std::vector<BYTE> data, program, shared;  // empty vector: no file; {0xEE}: see below
    bool dataExists, programExists;
    std::vector<std::string> names;
    int disc, cover;
  };
  Bytes good;
  good.u16(2).newClass(420, "CLabelDim");
  WriteTemplate(good, 1, "Mine", 2);
  good.classRef(1);
  WriteTemplate(good, 0, "Disc Sheet", 1);
  good.raw("1,0");
  Bytes cut;  // a file that ends inside the second template
  // The 60 bytes are the 3 of "1,0" and 57 of the last 96 zeros, so the second template breaks off
  // in its closing numbers and the index text is gone too.
  cut.b.assign(good.b.begin(), good.b.end() - 60);
  Bytes onlyDisc;
  onlyDisc.u16(1).newClass(420, "CLabelDim");
  WriteTemplate(onlyDisc, 0, "Disc Sheet", 1);
  // Cover index 5 names nothing in a list of one, so the jewel template that gets added, at index
  // 1, must be taken instead.
  onlyDisc.raw("0,5");
  Bytes garbage;
  garbage.raw("\x05\x00\xFF\xFF\xA4\x01\x04\x00Junk");

  const std::vector<Case> cases = {
      {"data folder", good.b, {}, {}, true, false, {"Mine", "Disc Sheet"}, 1, 0},
      {"program folder", {}, good.b, {}, false, true, {"Mine", "Disc Sheet"}, 1, 0},
      {"empty program file passes to shared", {}, {}, good.b, false, true, {"Mine", "Disc Sheet"}, 1, 0},
      {"empty data file is passed over", {}, good.b, {}, true, true, {"Mine", "Disc Sheet"}, 1, 0},
      {"cut file keeps what was read, built-in disc added", cut.b, {}, {}, true, false,
       {"Mine", "(CD/DVD Disc Label - Generic)"}, 1, 0},
      {"no cover template: built-in jewel added", onlyDisc.b, {}, {}, true, false,
       {"Disc Sheet", "(CD Jewel Case - Plain Paper)"}, 0, 1},
      {"unreadable file: the built-ins", garbage.b, {}, {}, true, false, kBuiltIns, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeHost host;
    // The flags make it possible to place an empty file, which differs from no file at all. The
    // shared folder has no flag, so empty bytes there mean no file.
    if (c.dataExists || !c.data.empty()) WriteFileBytes(host.root + "/data/labels.ini", c.data);
    if (c.programExists || !c.program.empty()) WriteFileBytes(host.root + "/program/labels.ini", c.program);
    if (!c.shared.empty()) WriteFileBytes(host.root + "/shared/labels.ini", c.shared);
    CTavrel6View view(&host);
    view.LoadTemplates();
    EXPECT_EQ(Names(view), c.names);
    EXPECT_EQ(view.m_nDiscTemplate, c.disc);
    EXPECT_EQ(view.m_nCoverTemplate, c.cover);
  }
}

TEST(LabelTemplates, SaveIsSafeAndReportsFailure) {
  FakeHost host;
  CTavrel6View view(&host);
  view.LoadTemplates();
  // The data folder does not exist yet: it is made.
  std::system(("rm -rf '" + host.root + "/data'").c_str());
  EXPECT_TRUE(view.SaveTemplates());
  EXPECT_TRUE(FileExists((host.root + "/data/labels.ini").c_str()));
  // A data folder that cannot be made: the message and FALSE.
  std::system(("rm -rf '" + host.root + "/data' && touch '" + host.root + "/data'").c_str());
  EXPECT_FALSE(view.SaveTemplates());
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "Error saving template file.");
  EXPECT_EQ(host.messages[0].icon, 1);
  EXPECT_EQ(host.messages[0].buttons, "OK`");
}

// Follows the switch between cover kinds when the case type changes. In the first row cover 1 is a
// jewel template and "DVD" is wanted: the remembered index 3 is a DVD template and is taken, and 1
// is remembered for jewel cases. A remembered 9 is past the end, so the DVD template found at 2 is
// used and replaces the 9.
TEST(LabelTemplates, MatchTemplateToCaseType) {
  struct Case {
    const char* what;
    std::vector<int> kinds;
    int cover;
    const char* caseType;
    // Here -1 means that nothing is remembered yet; a row that already matches leaves both values
    // alone.
    int lastJewel, lastDvd;
    int expectCover, expectJewel, expectDvd;
    std::size_t expectCount;
  };
  const Case cases[] = {
      {"jewel to DVD, remembered DVD", {0, 1, 2, 2}, 1, "DVD", -1, 3, 3, 1, 3, 4},
      {"jewel to DVD, remembered index past the end", {0, 1, 2}, 1, "DVD", -1, 9, 2, 1, 2, 3},
      {"jewel to DVD, remembered index of the wrong kind", {0, 1, 1, 2}, 1, "DVD", -1, 2, 3, 1, 3, 4},
      {"jewel to DVD without a DVD template", {0, 1}, 1, "DVD", -1, -1, 2, 1, 2, 3},
      {"DVD to jewel", {0, 1, 2}, 2, "Jewel", -1, -1, 1, 1, 2, 3},
      {"already matching", {0, 1, 2}, 1, "Jewel", -1, -1, 1, -1, -1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeHost host;
    host.lastJewel = c.lastJewel;
    host.lastDvd = c.lastDvd;
    CTavrel6View view(&host);
    for (int kind : c.kinds) {
      auto* d = new CLabelDim;
      view.SetDefaultTemplate(d, kind == 0 ? "Disc" : kind == 1 ? "Jewel" : "DVD");
      view.m_templates.Add(d);
    }
    view.m_nCoverTemplate = c.cover;
    view.m_strCaseType = c.caseType;
    // Saving is off, so even a changed or extended list must not leave a labels.ini behind, which
    // the end of the loop checks.
    view.m_bSaveTemplates = 0;
    view.MatchTemplateToCaseType();
    EXPECT_EQ(view.m_nCoverTemplate, c.expectCover);
    EXPECT_EQ(host.lastJewel, c.expectJewel);
    EXPECT_EQ(host.lastDvd, c.expectDvd);
    EXPECT_EQ(static_cast<std::size_t>(view.m_templates.GetSize()), c.expectCount);
    // A longer list means that no template of the wanted kind was there and a built-in one was
    // appended, which its name proves.
    if (c.expectCount > c.kinds.size()) {
      EXPECT_EQ(view.GetTemplate(c.expectCover)->m_strName,
                std::string(c.caseType) == "DVD" ? "(DVD Case - Plain Paper)" : "(CD Jewel Case - Plain Paper)");
    }
    EXPECT_FALSE(FileExists((host.root + "/data/labels.ini").c_str()));
  }
  // With saving on, a change writes labels.ini.
  FakeHost host;
  CTavrel6View view(&host);
  view.LoadTemplates();
  // Set by hand, since loading without a file leaves saving off. The cover then moves from the
  // built-in jewel template at 1 to the DVD one at 2.
  view.m_bSaveTemplates = 1;
  view.m_strCaseType = "DVD";
  view.MatchTemplateToCaseType();
  EXPECT_EQ(view.m_nCoverTemplate, 2);
  EXPECT_TRUE(FileExists((host.root + "/data/labels.ini").c_str()));
}
