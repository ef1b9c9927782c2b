// The editing controller's operations on whole image items: where a
// background goes (bleed, halves of a folded cover, the tabs of a DVD back
// cover, discs), what it replaces and how undo brings that back, whether a
// background covers its region, bringing a picture to the front and
// locking its proportions.
#include <string>
#include <vector>

#include "design/RichChild.h"
#include "editing/ObjectEditor.h"
#include "platform/image/xImage.h"
#include "shell/Tavrel6App.h"
#include "tests/editing/EditingTestSupport.h"

using namespace edittest;

namespace {

// Counts refreshes of the properties bar, so that a test can tell whether a call caused one.
class CountingHost : public FakeEditingHost {
 public:
  void UpdatePropertiesToolBar(CRichChild*) override { ++barUpdates; }
  int barUpdates = 0;
};

// The bleeds of the settings for the life of the object.
struct Bleeds {
  // The old values are kept because theApp is a global that other tests use too. The destructor
  // puts them back even when a failed ASSERT leaves the test early.
  Bleeds(int front, int back, int disc) {
    CSettings& s = theApp.m_settings;
    saved[0] = s.m_nOverlapFront;
    saved[1] = s.m_nOverlapBack;
    saved[2] = s.m_nOverlapDisc;
    s.m_nOverlapFront = front;
    s.m_nOverlapBack = back;
    s.m_nOverlapDisc = disc;
  }
  ~Bleeds() {
    CSettings& s = theApp.m_settings;
    s.m_nOverlapFront = saved[0];
    s.m_nOverlapBack = saved[1];
    s.m_nOverlapDisc = saved[2];
  }
  int saved[3];
};

// The regions of a label built by hand: a front cover (folded or not) with
// its inside half, a back cover with two tabs, and a disc.
struct RegionFixture {
  // The tests below rely on the edges these numbers give. The front cover spans 1000 to 11000, so
  // its fold is at 6000, where the inside half ends. The back cover spans 500 to 11300, and its
  // tabs, 500 to 5500 and 5800 to 11300, leave a spine of 300 units.
  explicit RegionFixture(bool folded = false, const char* caseType = "Jewel") {
    view.SetEditingHost(&editing);
    view.m_strCaseType = caseType;
    view.m_strDiscMode = "Single";
    Region("Front Cover", "Cover", "Front Cover", "2", 1000, 1000, 10000, 4700)->m_nFolded = folded ? 1 : 0;
    Region("Front Cover (Inside)", "Boundary", "Front Cover", "2", 1000, 1000, 5000, 4700);
    CRichChild* back = Region("Back Cover", "Cover", "Back Cover", "3", 500, 500, 10800, 7200);
    back->m_nTabWidth = 250;
    Region("Left Tab", "Boundary", "Back Cover", "3", 500, 500, 5000, 7200);
    Region("Right Tab", "Boundary", "Back Cover", "3", 5800, 500, 5500, 7200);
    // The height differs from the width, while the tests expect a square of the width, 2000 to
    // 6650 both ways; a calculation that used the height would show.
    Region("Disc 1", "Cover", "Disc 1", "1", 2000, 2000, 4650, 1600);
  }
  CRichChild* Region(const char* name, const char* kind, const char* part, const char* sheet, int l, int t, int w,
                     int h) {
    auto* item = new CRichChild;
    item->m_strName = name;
    item->m_strKind = kind;
    item->m_strPart = part;
    item->m_strSheet = sheet;
    item->m_nLeft = l;
    item->m_nTop = t;
    item->m_nWidth = w;
    item->m_nHeight = h;
    item->m_arColors.Add(new COLORREF(RGB(10, 20, 30)));
    view.m_items.Add(item);
    return item;
  }
  // The part must name a region that already exists, since the sheet is read through the item
  // found under that name. The picture starts with its proportions locked and 40 x 30 pixels, so
  // tests can see whether an operation clears the lock or fits the size.
  CRichChild* Picture(const char* name, const char* part, int l, int t, int w, int h, int background = 0,
                      unsigned pw = 40, unsigned ph = 30) {
    CRichChild* region = view.FindItem(part);
    auto* item = new CRichChild;
    item->m_strName = name;
    item->m_strKind = "Image";
    item->m_strPart = part;
    item->m_strSheet = region->m_strSheet;
    item->m_nLeft = l;
    item->m_nTop = t;
    item->m_nWidth = w;
    item->m_nHeight = h;
    item->m_nBackground = background;
    item->m_bAspectRatio = 1;
    item->m_pImage = new CxImage;
    item->m_pImage->Create(pw, ph, 24);
    view.m_items.Add(item);
    return item;
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (CObject* obj : view.m_items) names.push_back(static_cast<CRichChild*>(obj)->m_strName.str());
    return names;
  }
  // The properties bar's Set as Background: one step.
  void SetAsBackground(CRichChild* item) {
    // Selected first, because SetAsBackground gets a null item here and works on the selection.
    // The order entries stand on both sides of the call, since it moves the item in the list and
    // may remove another.
    view.SelectItem(item->m_strName, FALSE);
    view.BeginUndoStep();
    view.RecordUndoEntry("prevOrder", nullptr, "", "");
    view.Editor().SetAsBackground(nullptr, TRUE);
    view.RecordUndoEntry("nextOrder", nullptr, "", "");
    view.EndUndoStep();
  }
  static RECT Rect(const CRichChild* item) {
    return RECT{item->m_nLeft, item->m_nTop, item->m_nLeft + item->m_nWidth, item->m_nTop + item->m_nHeight};
  }

  designtest::FakeHost host;
  designtest::MessageBoxes boxes;
  CountingHost editing;
  // Declared last: it is built with a pointer to host and, being destroyed first, doesn't outlive
  // host or editing.
  CTavrel6View view{&host};
};

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Show(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

}  // namespace

// ---- where a background goes

TEST(SetAsBackground, PlacementAndBleedByRegion) {
  struct Case {
    const char* what;
    bool folded;
    const char* caseType;
    const char* part;
    RECT picture;  // left, top, right, bottom
    // The expected m_nBackground: 1 for a whole region or the outside half right of the fold, 2
    // for the inside half, 3 for the left tab, 4 for the right tab.
    int value;
    // Bleed goes on the outer edges. The front cover's 1000 to 11000 grows by 30 to 970 to 11030,
    // but when folded the edge at 6000 stays put. On the spine the nearer tab wins: 5550 to 5750
    // lies 50 from both, and the tie goes to the right.
    RECT placed;
  };
  // Bleeds: front 30, back 40, disc 100.
  const Case cases[] = {
      {"front cover, all sides", false, "Jewel", "Front Cover", {2000, 2000, 3000, 3000}, 1, {970, 970, 11030, 5730}},
      {"folded, right of the fold", true, "Jewel", "Front Cover", {7000, 2000, 8000, 3000}, 1, {6000, 970, 11030, 5730}},
      {"folded, left of the fold", true, "Jewel", "Front Cover", {2000, 2000, 3000, 3000}, 2, {970, 970, 6000, 5730}},
      {"folded, middle on the fold", true, "Jewel", "Front Cover", {5000, 2000, 7000, 3000}, 2, {970, 970, 6000, 5730}},
      {"jewel back cover", false, "Jewel", "Back Cover", {2000, 2000, 3000, 3000}, 1, {460, 460, 11340, 7740}},
      {"DVD, inside the left tab", false, "DVD", "Back Cover", {2000, 2000, 3000, 3000}, 3, {460, 460, 5500, 7740}},
      {"DVD, inside the right tab", false, "DVD", "Back Cover", {8000, 2000, 9000, 3000}, 4, {5800, 460, 11340, 7740}},
      {"DVD, spine nearer the left", false, "DVD", "Back Cover", {5500, 2000, 5600, 3000}, 3, {460, 460, 5500, 7740}},
      {"DVD, spine nearer the right", false, "DVD", "Back Cover", {5600, 2000, 5800, 3000}, 4, {5800, 460, 11340, 7740}},
      {"DVD, spine, a tie", false, "DVD", "Back Cover", {5550, 2000, 5750, 3000}, 4, {5800, 460, 11340, 7740}},
      {"disc: the square grown by the disc bleed", false, "Jewel", "Disc 1", {3000, 3000, 4000, 4000}, 1,
       {1900, 1900, 6750, 6750}},
  };
  Bleeds bleeds(30, 40, 100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RegionFixture f(c.folded, c.caseType);
    const RECT& p = c.picture;
    CRichChild* item = f.Picture("Image(1)", c.part, p.left, p.top, p.right - p.left, p.bottom - p.top);
    f.SetAsBackground(item);
    EXPECT_EQ(item->m_nBackground, c.value);
    EXPECT_TRUE(SameRect(RegionFixture::Rect(item), c.placed)) << Show(RegionFixture::Rect(item));
    // The placed rectangle no longer follows the picture's 40 x 30, so the lock has to be off.
    EXPECT_EQ(item->m_bAspectRatio, 0);
    EXPECT_EQ(f.view.GetSelectedItem(), item);
  }
}

TEST(SetAsBackground, GoesRightAfterThePartsRegionsAndReplacesOnlyItsOwnKind) {
  Bleeds bleeds(0, 0, 100);
  RegionFixture f(true);
  f.Picture("Image(1)", "Front Cover", 7000, 2000, 500, 500, 1);  // outside half
  f.Picture("Image(2)", "Front Cover", 2000, 2000, 500, 500, 2);  // inside half
  f.Picture("Image(3)", "Back Cover", 2000, 2000, 500, 500, 1);   // another part
  // Its middle, 8250, is right of the fold at 6000, so it gets value 1 and replaces Image(1).
  // Image(2) has another value and Image(3) another part, so both stay.
  CRichChild* item = f.Picture("Image(4)", "Front Cover", 8000, 3000, 500, 500);
  f.SetAsBackground(item);
  EXPECT_EQ(f.Names(), (std::vector<std::string>{"Front Cover", "Front Cover (Inside)", "Image(4)", "Back Cover",
                                                  "Left Tab", "Right Tab", "Disc 1", "Image(2)", "Image(3)"}));
  // Undo brings the replaced background back where it was and the new one
  // back to its place and size.
  f.view.OnEditUndo();
  EXPECT_EQ(f.Names(), (std::vector<std::string>{"Front Cover", "Front Cover (Inside)", "Back Cover", "Left Tab",
                                                  "Right Tab", "Disc 1", "Image(1)", "Image(2)", "Image(3)",
                                                  "Image(4)"}));
  CRichChild* back = f.view.FindItem("Image(4)");
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(SameRect(RegionFixture::Rect(back), RECT{8000, 3000, 8500, 3500}));
  EXPECT_EQ(back->m_nBackground, 0);
  EXPECT_EQ(back->m_bAspectRatio, 1);
  ASSERT_NE(f.view.FindItem("Image(1)"), nullptr);
  EXPECT_NE(f.view.FindItem("Image(1)")->m_pImage, nullptr);
  f.view.OnEditRedo();
  EXPECT_EQ(f.view.FindItem("Image(1)"), nullptr);
  EXPECT_EQ(f.view.FindItem("Image(4)")->m_nBackground, 1);
}

TEST(SetAsBackground, OtherKindsAndMissingRegionsChangeNothing) {
  RegionFixture f;
  CRichChild* text = f.Region("Text 1", "Text", "Front Cover", "2", 2000, 2000, 500, 500);
  const std::vector<std::string> before = f.Names();
  f.view.Editor().SetAsBackground(text, TRUE);
  EXPECT_EQ(text->m_nBackground, 0);
  CRichChild* lost = f.Picture("Image(1)", "Front Cover", 2000, 2000, 500, 500);
  // Changed after the call to Picture, which needs a real region. With no region of this name, the
  // operation must leave the rectangle alone.
  lost->m_strPart = "Nowhere";
  f.view.Editor().SetAsBackground(lost, TRUE);
  EXPECT_TRUE(SameRect(RegionFixture::Rect(lost), RECT{2000, 2000, 2500, 2500}));
  EXPECT_EQ(f.Names().size(), before.size() + 1);
  EXPECT_TRUE(f.boxes.texts.empty());
}

// ---- coverage

TEST(IsCoveredByBackground, TwoUnitsOfToleranceOnEachSide) {
  struct Case {
    const char* region;
    bool folded;
    int value;
    // The back cover gives up a tab width of 250 on both sides: 500 + 250 is 750, and 11300 - 250
    // is 11050. A disc again counts as a square of its width.
    RECT covered;  // what the picture must cover
  };
  const Case cases[] = {
      {"Front Cover", false, 1, {1000, 1000, 11000, 5700}},
      {"Front Cover", true, 1, {6000, 1000, 11000, 5700}},  // the outside half
      {"Front Cover (Inside)", true, 2, {1000, 1000, 6000, 5700}},
      {"Back Cover", false, 1, {750, 500, 11050, 7700}},  // without the tab widths
      {"Left Tab", false, 3, {500, 500, 5500, 7700}},
      {"Right Tab", false, 4, {5800, 500, 11300, 7700}},
      {"Disc 1", false, 1, {2000, 2000, 6650, 6650}},
  };
  for (const Case& c : cases) {
    RegionFixture f(c.folded);
    CRichChild* region = f.view.FindItem(c.region);
    CRichChild* picture = f.Picture("Image(1)", region->m_strPart, 0, 0, 0, 0, c.value);
    for (int miss : {0, 2, 3})
      for (int side = 0; side < 4; ++side) {
        SCOPED_TRACE(std::string(c.region) + " missed by " + std::to_string(miss) + " on side " + std::to_string(side));
        // Starts from the full rectangle again, so that one side is short at a time. A miss of 3
        // on the left of the unfolded front cover gives 1003 to 11000, a width of 9997, which no
        // longer covers.
        RECT p = c.covered;
        if (side == 0) p.left += miss;
        if (side == 1) p.top += miss;
        if (side == 2) p.right -= miss;
        if (side == 3) p.bottom -= miss;
        picture->m_nLeft = p.left;
        picture->m_nTop = p.top;
        picture->m_nWidth = p.right - p.left;
        picture->m_nHeight = p.bottom - p.top;
        EXPECT_EQ(f.view.Editor().IsCoveredByBackground(region), miss <= 2 ? TRUE : FALSE);
      }
  }
}

TEST(IsCoveredByBackground, OnlyAPictureOfTheRegionsOwnValueCounts) {
  RegionFixture f(true);
  // Larger than both regions asked about, so its value alone decides: the folded outside wants 1
  // and the inside 2. With 0 it is an ordinary picture and covers nothing.
  f.Picture("Image(1)", "Front Cover", 0, 0, 20000, 20000, 2);
  EXPECT_FALSE(f.view.Editor().IsCoveredByBackground(f.view.FindItem("Front Cover")));
  EXPECT_TRUE(f.view.Editor().IsCoveredByBackground(f.view.FindItem("Front Cover (Inside)")));
  f.view.FindItem("Image(1)")->m_nBackground = 0;
  EXPECT_FALSE(f.view.Editor().IsCoveredByBackground(f.view.FindItem("Front Cover (Inside)")));
  // Not a region.
  EXPECT_FALSE(f.view.Editor().IsCoveredByBackground(f.view.FindItem("Image(1)")));
}

// ---- to the front

TEST(BringToFront, ABackgroundBecomesAPictureOnItsRegion) {
  struct Case {
    const char* what;
    bool folded;
    const char* part;
    RECT picture;
    int value;
    // The place is reckoned for a 1250 x 1250 square around a middle, hence the 625: on the
    // unfolded front cover 1000 + 5000 - 625 = 5375 across. A tab's background uses its own
    // rectangle, 5040 wide, so half is 2520. The disc case keeps the region's left edge instead.
    int left, top;  // before the shift of 0..999 each way
  };
  const Case cases[] = {
      {"front cover", false, "Front Cover", {970, 970, 11030, 5730}, 1, 1000 + 5000 - 625, 1000 + 2350 - 625},
      {"folded, outside", true, "Front Cover", {6000, 970, 11030, 5730}, 1, 1000 + 5000 + 2500 - 625,
       1000 + 2350 - 625},
      {"folded, inside", true, "Front Cover", {970, 970, 6000, 5730}, 2, 1000 + 2500 - 625, 1000 + 2350 - 625},
      {"left tab: its own middle", false, "Back Cover", {460, 460, 5500, 7740}, 3, 460 + 2520 - 625,
       460 + 3640 - 625},
      {"disc", false, "Disc 1", {1900, 1900, 6750, 6750}, 1, 2000, 2000 + 2325 - 625},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RegionFixture f(c.folded);
    const RECT& p = c.picture;
    CRichChild* item = f.Picture("Image(1)", c.part, p.left, p.top, p.right - p.left, p.bottom - p.top, c.value);
    item->m_bAspectRatio = 0;
    // Added after Image(1), which would otherwise be last already and pass the check on the list's
    // end without moving.
    f.Picture("Image(2)", c.part, 3000, 3000, 100, 100);
    f.view.Editor().BringToFront(item);
    EXPECT_EQ(f.Names().back(), "Image(1)");
    EXPECT_EQ(item->m_nBackground, 0);
    // Integer arithmetic gives 37500 / 40 = 937. The expected top still comes from half of 1250,
    // so the fit takes height off at the bottom.
    EXPECT_EQ(item->m_nHeight, 1250 * 30 / 40);  // locked to the picture's 40 x 30
    EXPECT_EQ(item->m_nWidth, 1250);
    // The shift varies, so a range is checked: 5375 to 6374 for the left in the first case.
    EXPECT_GE(item->m_nLeft, c.left);
    EXPECT_LE(item->m_nLeft, c.left + 999);
    EXPECT_GE(item->m_nTop, c.top);
    EXPECT_LE(item->m_nTop, c.top + 999);
    EXPECT_EQ(item->m_bAspectRatio, 1);
    EXPECT_EQ(f.view.GetSelectedItem(), item);
  }
}

TEST(BringToFront, AnOrdinaryPictureOnlyMovesToTheEnd) {
  RegionFixture f;
  // 700 x 500 doesn't match the 40 x 30 pixels although the lock is set, so an unwanted refit
  // would change the rectangle.
  CRichChild* item = f.Picture("Image(1)", "Front Cover", 2000, 2000, 700, 500);
  f.Picture("Image(2)", "Front Cover", 2000, 2000, 700, 500);
  f.view.Editor().BringToFront(item);
  EXPECT_EQ(f.Names().back(), "Image(1)");
  EXPECT_TRUE(SameRect(RegionFixture::Rect(item), RECT{2000, 2000, 2700, 2500}));
}

// ---- proportions

TEST(SetAspectRatio, LockingFitsThePictureOrStaysUnlocked) {
  struct Case {
    const char* what;
    unsigned pw, ph;
    int lock;
    // From 1000 x 1000 the fit shrinks one side: 40 x 20 pixels give 1000 x 500, and 20 x 40 give
    // 500 x 1000. Without usable proportions, the size stays and the lock remains off.
    int width, height, locked;
  };
  const Case cases[] = {
      {"wide picture, lock", 40, 20, 1, 1000, 500, 1},
      {"tall picture, lock", 20, 40, 1, 500, 1000, 1},
      {"no usable proportions", 1, 600, 1, 1000, 1000, 0},
      {"unlock", 40, 20, 0, 1000, 1000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RegionFixture f;
    CRichChild* item = f.Picture("Image(1)", "Front Cover", 2000, 2000, 1000, 1000, 0, c.pw, c.ph);
    item->m_bAspectRatio = 0;
    // SetAspectRatio takes no item, so the selection decides what it changes.
    f.view.SelectItem("Image(1)", FALSE);
    // Read after selecting, so that a refresh made by the selection isn't counted.
    const int updates = f.editing.barUpdates;
    f.view.BeginUndoStep();
    f.view.Editor().SetAspectRatio(c.lock, TRUE);
    f.view.EndUndoStep();
    EXPECT_EQ(item->m_nWidth, c.width);
    EXPECT_EQ(item->m_nHeight, c.height);
    EXPECT_EQ(item->m_bAspectRatio, c.locked);
    // The bar shows the item as it now is (unlocked after a failed lock).
    EXPECT_GT(f.editing.barUpdates, updates);
    f.view.OnEditUndo();
    EXPECT_EQ(item->m_nWidth, 1000);
    EXPECT_EQ(item->m_nHeight, 1000);
    EXPECT_EQ(item->m_bAspectRatio, 0);
  }
}
