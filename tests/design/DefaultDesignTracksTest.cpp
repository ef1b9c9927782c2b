// The default designs the build makes: their disc track lists lie below the
// hole and every track lands there, one line after another, in the ring.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "DesignFixtures.h"
#include "LayoutTestSupport.h"
#include "design/Tavrel6Doc.h"
#include "design/Tavrel6View.h"

using namespace designtest;

namespace {

// The build tree's data beside the test program: tests/../share/vinacle.
std::string BuiltDesignFolder() {
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "";
  std::string dir(exe, static_cast<std::size_t>(n));
  return dir.substr(0, dir.rfind('/')) + "/../share/vinacle";
}

struct Opened {
  FakeHost host;
  FakeCodec codec;
  MessageBoxes boxes;
  CTavrel6View view{&host};
  CTavrel6Doc doc{&view};
  layouttest::FixedMetrics metrics;
  explicit Opened(const std::string& path) {
    view.LoadTemplates();
    view.SetTextMeasurer(&metrics);
    auto file = std::make_unique<CFile>();
    EXPECT_TRUE(file->Open(path.c_str(), CFile::modeRead)) << path;
    doc.SetPathName(path.c_str());
    doc.ReadDesign(file.get());
  }
};

// Runs the check on each of the four default designs, opened.
void ForEachDefaultDesign(const std::function<void(Opened&)>& check) {
  const std::string folder = BuiltDesignFolder();
  // Only a build of the program makes them (not a build of this test alone).
  if (!FileExists((folder + "/Default1.vnl").c_str())) GTEST_SKIP() << "no default designs in " << folder;
  for (const char* name : {"Default1.vnl", "Default2.vnl", "Default1_dvd.vnl", "Default2_dvd.vnl"}) {
    SCOPED_TRACE(name);
    Opened d(folder + "/" + name);
    check(d);
  }
}

TEST(DefaultDesigns, DiscTrackListsLandBelowTheHoleLineByLine) {
  ForEachDefaultDesign([](Opened& d) {
    int lists = 0;
    for (INT_PTR k = 0; k < d.view.m_items.GetSize(); ++k) {
      CRichChild* item = d.view.GetItem(k);
      if (item->m_strKind != "Track" || item->m_strSheet != "1") continue;
      CRichChild* disc = d.view.FindItem(item->m_strPart);
      ASSERT_NE(disc, nullptr);
      ++lists;
      const int radius = disc->m_nWidth / 2, hole = disc->m_nHeight / 2, margin = disc->m_nTextMargin;
      const int top = item->m_nTop - disc->m_nTop, bottom = top + item->m_nHeight;
      // The item itself lies in the lower half, clear of the hole.
      EXPECT_GE(top, radius + hole + margin) << item->m_strName.str();
      EXPECT_LE(bottom, 2 * radius - margin) << item->m_strName.str();
      item->FreeLayout();
      d.view.MeasureItem(item);
      ASSERT_EQ(item->m_arCharRects.GetSize(), item->m_arChars.GetSize());
      ASSERT_GT(item->m_arTrackRows.GetSize(), 0);
      // Each track's number starts a line just below the one before.
      int lineTop = -1, lineBottom = -1;
      for (INT_PTR r = 0; r < item->m_arTrackRows.GetSize(); ++r) {
        const int first = *static_cast<const int*>(static_cast<const void*>(item->m_arTrackRows[r]));
        const int last = static_cast<const int*>(static_cast<const void*>(item->m_arTrackRows[r]))[5];
        const CRect a(*static_cast<RECT*>(item->m_arCharRects[first]));
        const CRect b(*static_cast<RECT*>(item->m_arCharRects[last - 1]));
        EXPECT_GE(a.top, top) << r;
        EXPECT_LE(a.bottom, bottom) << r;
        if (lineBottom >= 0) { EXPECT_EQ(a.top, lineBottom) << r; }
        lineTop = a.top;
        lineBottom = a.bottom;
        EXPECT_EQ(b.top, lineTop) << r;
        // Centred on the disc and inside the ring.
        EXPECT_LE(std::abs((a.left + b.right) / 2 - radius), 5) << r;
        for (POINT p : {a.TopLeft(), CPoint(a.left, a.bottom), CPoint(b.right, b.top), b.BottomRight()})
          EXPECT_LE(std::hypot(p.x - radius, p.y - radius), radius - margin + 1) << r;
      }
      // Not shrunk to a sliver: the text stands at a size a person can read.
      EXPECT_GE(static_cast<LOGFONT*>(item->m_arFonts[0])->lfHeight, 60);
    }
    EXPECT_GE(lists, 1);
  });
}

}  // namespace

// A click finds an item by its name: two items of one name would select the
// first of them, whatever part was clicked.
TEST(DefaultDesigns, ItemNamesAreUnique) {
  ForEachDefaultDesign([](Opened& d) {
    for (INT_PTR k = 0; k < d.view.m_items.GetSize(); ++k) {
      CRichChild* item = d.view.GetItem(k);
      EXPECT_EQ(d.view.FindItem(item->m_strName), item) << item->m_strName.str();
    }
  });
}
