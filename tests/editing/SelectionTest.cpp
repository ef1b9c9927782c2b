/*
 * Presses, drags and selects on a canvas by calling the view's mouse handlers directly, then
 * checks which item is hit, where the caret lands and what the undo list holds. Hit testing
 * depends on the present selection, so repeated presses at one point walk down the stack of items.
 * OnSetCursor picks the mouse mode from the cursor position and the press acts on that mode, so
 * the order is cursor, press, move, release. Item frames are in sheet units and the mouse in whole
 * client pixels, about 5.2 units each, which is why many checks allow a small difference.
 */
#include "EditingTestSupport.h"

#include "design/RichChild.h"
#include "editing/Snap.h"

using namespace edittest;

namespace {

// Places the item relative to its part, which must exist, and puts it on the same sheet. It is
// added at the end of the list, and that order decides between items of equal area.
CRichChild* AddBox(CTavrel6View& view, const char* name, const char* kind, const char* part, int l, int t, int w,
                   int h) {
  CRichChild* p = view.FindItem(part);
  auto* item = new CRichChild;
  item->m_strName = name;
  item->m_strKind = kind;
  item->m_strPart = part;
  item->m_strSheet = p->m_strSheet;
  item->m_nLeft = p->m_nLeft + l;
  item->m_nTop = p->m_nTop + t;
  item->m_nWidth = w;
  item->m_nHeight = h;
  item->m_strAngle = "0 degrees";
  view.m_items.Add(item);
  return item;
}

// Each hit is selected before the next press, since the selection is what moves the cycle on.
// Without that step the presses would not advance through the stack. A press that hits nothing is
// recorded as "-".
std::vector<std::string> Cycle(CanvasFixture& f, CPoint at, int presses) {
  std::vector<std::string> names;
  for (int k = 0; k < presses; ++k) {
    CRichChild* item = f.view.HitTestItems(at);
    names.push_back(item ? item->m_strName.str() : "-");
    if (item) f.view.SelectItem(item->m_strName, FALSE);
  }
  return names;
}

}  // namespace

TEST(HitTest, RepeatedPressesCycleThroughStackedItemsSmallestFirst) {
  CanvasFixture f;
  AddBox(f.view, "Image(1)", "Image", "Front Cover", 100, 100, 2000, 2000);
  AddBox(f.view, "Text 1", "Text", "Front Cover", 200, 200, 500, 300);
  CRichChild* cover = f.view.FindItem("Front Cover");
  const CPoint at = f.Client(cover->m_nLeft + 300, cover->m_nTop + 300);
  // On the folded cover the inside half stands for the cover; the sheet's
  // page item is under them all and is dropped.
  EXPECT_EQ(Cycle(f, at, 4), (std::vector<std::string>{"Text 1", "Image(1)", "Front Cover (Inside)", "Text 1"}));
  // Text, picture and inside cover are the three candidates, so the fourth press starts again at
  // the text.
  EXPECT_EQ(f.view.m_arHits.GetSize(), 3);
}

TEST(HitTest, EqualAreasFindTheLaterItemFirst) {
  CanvasFixture f;
  AddBox(f.view, "Image(1)", "Image", "Front Cover", 100, 100, 800, 800);
  AddBox(f.view, "Image(2)", "Image", "Front Cover", 100, 100, 800, 800);
  CRichChild* cover = f.view.FindItem("Front Cover");
  EXPECT_EQ(Cycle(f, f.Client(cover->m_nLeft + 300, cover->m_nTop + 300), 2),
            (std::vector<std::string>{"Image(2)", "Image(1)"}));
}

TEST(HitTest, NothingButTheSheetGivesThePageItem) {
  CanvasFixture f;
  EXPECT_EQ(Cycle(f, f.Client(30, 30), 1), std::vector<std::string>{"Page 2"});
  // Even a point far outside the sheet gives the page item and not null.
  EXPECT_EQ(Cycle(f, CPoint(-500, -500), 1), std::vector<std::string>{"Page 2"});
}

TEST(HitTest, TabsHideTheBackCoverUnderThem) {
  CanvasFixture f;
  f.Show("Back Cover");
  CRichChild* tab = f.view.FindItem("Left Tab");
  const CPoint at = f.Client(tab->m_nLeft + tab->m_nWidth / 2, tab->m_nTop + 500);
  // With the back cover left out, the tab is the only candidate and the second press finds it
  // again.
  EXPECT_EQ(Cycle(f, at, 2), (std::vector<std::string>{"Left Tab", "Left Tab"}));
}

TEST(HitTest, DiscsAreHitOnTheirRingAndADesignWithoutTheSecondDiscStillHits) {
  CanvasFixture f;
  f.Show("Disc 1");
  CRichChild* disc = f.view.FindItem("Disc 1");
  // The width serves for both axes, as a disc's frame height is not its diameter. The ring point
  // lies 200 units inside the right edge and the hole point is the centre.
  const int cx = disc->m_nLeft + disc->m_nWidth / 2, cy = disc->m_nTop + disc->m_nWidth / 2;
  const CPoint ring = f.Client(cx + disc->m_nWidth / 2 - 200, cy);
  const CPoint hole = f.Client(cx, cy);
  EXPECT_EQ(Cycle(f, ring, 1), std::vector<std::string>{"Disc 1"});
  EXPECT_EQ(Cycle(f, hole, 1), std::vector<std::string>{"Page 1"});
  for (INT_PTR i = 0; i < f.view.m_items.GetSize(); ++i)
    if (f.view.GetItem(i)->m_strName == "Disc 2") {
      delete f.view.GetItem(i);
      f.view.m_items.RemoveAt(i);
      break;
    }
  // The selection holds indexes into m_items, and removing an item shifts those behind it. It is
  // emptied together with the hits so that the next press starts afresh.
  f.view.m_selection.RemoveAll();
  f.view.m_arHits.RemoveAll();
  EXPECT_EQ(Cycle(f, ring, 1), std::vector<std::string>{"Disc 1"});
}

TEST(Selection, LinkedTwinsAreSelectedTogetherAndStaleIndexesSelectNothing) {
  CanvasFixture f;
  CRichChild* a = AddBox(f.view, "Artist(1)", "Text", "Front Cover", 100, 100, 800, 300);
  CRichChild* b = AddBox(f.view, "Artist(2)", "Text", "Front Cover", 100, 600, 800, 300);
  CRichChild* c = AddBox(f.view, "Artist(3)", "Text", "Front Cover", 100, 900, 800, 300);
  // The third item has the same text but no link flag, so it must stay out of the selection. The
  // item asked for comes first and its twin second.
  a->m_bLinkText = b->m_bLinkText = 1;
  for (CRichChild* item : {a, b, c}) item->SetText("A\b");
  EXPECT_EQ(f.view.SelectItem("Artist(2)", FALSE), b);
  ASSERT_EQ(f.view.m_selection.GetSize(), 2);
  EXPECT_EQ(f.view.GetItem(f.view.m_selection[1]), a);
  EXPECT_EQ(f.view.SelectItem("Nobody", FALSE), nullptr);
  EXPECT_EQ(f.view.GetSelectedItem(), nullptr);
  // An index equal to the item count is one past the end and must give null instead of a read
  // outside the list.
  f.view.m_selection.Add(static_cast<WORD>(f.view.m_items.GetSize()));
  EXPECT_EQ(f.view.GetSelectedItem(), nullptr);
  // Commands follow the kind: part items enable none of the object commands.
  f.view.SelectItem("Artist(1)", FALSE);
  EXPECT_EQ(f.editing.m_nCommandFlags, 2 | 4 | 8 | 16);
  f.view.SelectItem("Front Cover", FALSE);
  EXPECT_EQ(f.editing.m_nCommandFlags, 0);
}

TEST(Snap, RoundsToTheNearestStepHalfDownAndTowardZero) {
  struct Case {
    int value, step, expected;
  };
  // With step 50, 1275 lies halfway and goes down to 1250, while 1276 goes up to 1300. Below zero
  // the result goes toward zero: -160 gives -100 although -200 is nearer. A step of 0 returns the
  // value as it is.
  const Case cases[] = {
      {1240, 50, 1250}, {1274, 50, 1250}, {1275, 50, 1250}, {1276, 50, 1300}, {1150, 100, 1100},
      {1151, 100, 1200}, {-160, 100, -100}, {-151, 100, -100}, {0, 100, 0}, {99, 0, 99},
  };
  for (const Case& c : cases) EXPECT_EQ(editing::SnapToStep(c.value, c.step), c.expected) << c.value << "/" << c.step;
}

namespace {

// A drag of the selected item from one sheet point to another.
void Drag(CanvasFixture& f, CPoint from, CPoint to) {
  // The cursor position has to be set first, because OnSetCursor reads it to choose between moving
  // and resizing.
  f.editing.m_ptCursor = from;
  f.view.OnSetCursor();
  f.view.OnLButtonDown(MK_LBUTTON, from);
  f.view.OnMouseMove(MK_LBUTTON, to);
  f.view.OnLButtonUp(0, to);
}

}  // namespace

TEST(Drag, MovesAndResizesAsOneStepWithGridSnapping) {
  CanvasFixture f;
  CRichChild* image = AddBox(f.view, "Image(1)", "Image", "Front Cover", 1000, 1000, 1000, 1000);
  f.view.SelectItem("Image(1)", TRUE);
  // Drawing, even without a device context, fills m_rcHandles for the present frame. It is
  // repeated after the frame changes and before a handle is gripped.
  f.view.DrawSelectionHandles(nullptr, nullptr);
  const int left = image->m_nLeft, top = image->m_nTop;
  // A press and release without moving records nothing.
  Drag(f, f.Client(left + 500, top + 500), f.Client(left + 500, top + 500));
  EXPECT_EQ(f.view.m_undoSteps.GetSize(), 0);
  Drag(f, f.Client(left + 500, top + 500), f.Client(left + 800, top + 500));
  EXPECT_EQ(f.view.m_undoSteps.GetSize(), 1);
  // The 300 units pass through whole pixels on the way, so the result may be off by about two of
  // them.
  EXPECT_NEAR(image->m_nLeft, left + 300, 12);
  EXPECT_EQ(image->m_nTop, top);
  EXPECT_EQ(image->m_nWidth, 1000);
  f.editing.m_bSnapToGrid = TRUE;
  // Different steps for the two axes show up any mix of x and y.
  f.shell.m_nGridX = 100;
  f.shell.m_nGridY = 50;
  f.view.DrawSelectionHandles(nullptr, nullptr);
  const CRect handle(f.view.m_rcHandles[5]);  // bottom right
  const CPoint scroll = f.shell.GetScrollPosition();
  // Handle rectangles are in canvas pixels. Taking off the scroll position and the page offset
  // gives the client point that the mouse handlers expect.
  const CPoint grip(handle.CenterPoint().x - scroll.x - f.view.m_ptPageOffset.x,
                    handle.CenterPoint().y - scroll.y - f.view.m_ptPageOffset.y);
  Drag(f, grip, grip + CPoint(37, 23));
  EXPECT_EQ(f.view.m_undoSteps.GetSize(), 2);
  // Snapped edges land on the grid within the pixel the release reads back.
  auto offGrid = [](int v, int step) { return std::min(v % step, step - v % step); };
  EXPECT_LE(offGrid(image->m_nLeft + image->m_nWidth, 100), 6);
  EXPECT_LE(offGrid(image->m_nTop + image->m_nHeight, 50), 6);
  // The steps come back last first: the resize, then the move.
  f.view.OnEditUndo();
  EXPECT_EQ(image->m_nWidth, 1000);
  f.view.OnEditUndo();
  EXPECT_EQ(image->m_nLeft, left);
  EXPECT_TRUE(f.boxes.texts.empty());
}

TEST(Drag, ATextIsKeptOnItsPartAndAtLeastATenthOfAnInch) {
  CanvasFixture f;
  CRichChild* text = f.Add("Text", "Front Cover", "Text\b", 1000, 1000, 1000, 500);
  f.Select(text);
  f.view.StartSelectionAnimation();
  f.view.DrawSelectionHandles(nullptr, nullptr);
  const CPoint scroll = f.shell.GetScrollPosition();
  // Reads m_rcHandles when called, so the handles must have been drawn since the last change of
  // the frame.
  auto grip = [&](int k) {
    const CRect h(f.view.m_rcHandles[k]);
    return CPoint(h.CenterPoint().x - scroll.x - f.view.m_ptPageOffset.x,
                  h.CenterPoint().y - scroll.y - f.view.m_ptPageOffset.y);
  };
  Drag(f, grip(3), grip(3) + CPoint(-500, 0));  // right edge far past the left
  // Pulled about 2600 units left on a width of 1000, the edge would pass the other side. It stops
  // at the least width of 100 units instead.
  EXPECT_NEAR(text->m_nWidth, 100, 12);
  CRichChild* cover = f.view.FindItem("Front Cover");
  f.view.DrawSelectionHandles(nullptr, nullptr);
  Drag(f, grip(2), grip(2) + CPoint(-5000, 0));  // left edge past the part
  // The left edge stops at the part's own edge, never outside it and at most a few pixels inside.
  EXPECT_GE(text->m_nLeft, cover->m_nLeft);
  EXPECT_LE(text->m_nLeft, cover->m_nLeft + 30);
}

TEST(Mouse, APressInATextPlacesTheCaretAndADoubleClickSelectsTheItemBelow) {
  CanvasFixture f;
  AddBox(f.view, "Image(1)", "Image", "Front Cover", 100, 100, 3000, 2000);
  CRichChild* text = f.Add("Text", "Front Cover", "Hello\b", 200, 200, 2000, 500, 400);
  // The caret is found from the laid out characters, so the layout has to be there before the
  // press.
  f.Layout(text);
  CRichChild* cover = f.view.FindItem("Front Cover");
  const CPoint at = f.Client(cover->m_nLeft + 200 + 450, cover->m_nTop + 300);
  f.view.SelectItem("Front Cover", FALSE);
  f.view.m_strMouseMode = "";
  f.view.OnLButtonDown(MK_LBUTTON, at);
  EXPECT_EQ(f.view.GetSelectedItem(), text);
  // One press does all of it: it selects the text, enters the mode for selecting characters,
  // captures the mouse and puts the caret after "He", at 2. The release only ends the capture.
  EXPECT_EQ(f.view.m_strMouseMode, "Select");
  EXPECT_EQ(f.view.m_bCaptured, 1);
  f.view.OnLButtonUp(0, at);
  EXPECT_EQ(f.view.m_bCaptured, 0);
  EXPECT_EQ(f.Sel(), std::make_pair(2, 2));
  // A single press over the selected text only moves the caret...
  f.editing.m_ptCursor = at;
  f.view.OnSetCursor();
  EXPECT_EQ(f.view.m_strMouseMode, "Select");
  f.view.OnLButtonDown(MK_LBUTTON, at);
  f.view.OnLButtonUp(0, at);
  EXPECT_EQ(f.view.GetSelectedItem(), text);
  // ...a double click hit-tests again and takes the item under it.
  f.view.OnLButtonDblClk(MK_LBUTTON, at);
  f.view.OnLButtonUp(0, at);
  EXPECT_EQ(f.view.GetSelectedItem()->m_strName, "Image(1)");
  EXPECT_EQ(f.view.m_undoSteps.GetSize(), 0);
}

TEST(Mouse, ARightClickSelectsWithoutCaptureAndKeepsTheSelectionItFallsIn) {
  CanvasFixture f;
  CRichChild* text = f.Add("Text", "Front Cover", "Hello\b", 200, 200, 2000, 500, 400);
  f.Layout(text);
  CRichChild* cover = f.view.FindItem("Front Cover");
  auto at = [&](int x) { return f.Client(cover->m_nLeft + 200 + x, cover->m_nTop + 300); };
  f.view.SelectItem("Front Cover", FALSE);
  f.view.m_strMouseMode = "";
  f.view.OnRButtonDown(MK_RBUTTON, at(450));
  EXPECT_EQ(f.view.GetSelectedItem(), text);
  EXPECT_EQ(f.view.m_bCaptured, 0);
  EXPECT_EQ(f.Sel(), std::make_pair(2, 2));
  f.view.Editor().SetSelection(1, 4);
  // The point at 450 belongs to caret position 2, inside 1-4, so the range survives for a command
  // on it.
  f.view.OnRButtonDown(MK_RBUTTON, at(450));
  EXPECT_EQ(f.Sel(), std::make_pair(1, 4));
  // The point at 1000 is beyond the word, so the range is dropped and the caret goes to 5, just
  // before the final separator.
  f.view.OnRButtonDown(MK_RBUTTON, at(1000));
  EXPECT_EQ(f.Sel(), std::make_pair(5, 5));
  f.editing.m_bLeftDown = TRUE;  // nothing while the left button is down
  f.view.Editor().SetSelection(1, 4);
  f.view.OnRButtonDown(MK_RBUTTON, at(1000));
  EXPECT_EQ(f.Sel(), std::make_pair(1, 4));
}

TEST(Mouse, TheModeChosenBeforeAPressHoldsWhileTheMouseIsCaptured) {
  CanvasFixture f;
  AddBox(f.view, "Image(1)", "Image", "Front Cover", 1000, 1000, 1000, 1000);
  f.view.SelectItem("Image(1)", TRUE);
  f.view.DrawSelectionHandles(nullptr, nullptr);
  const CRect handle(f.view.m_rcHandles[2]);  // left
  const CPoint scroll = f.shell.GetScrollPosition();
  const CPoint grip(handle.CenterPoint().x - scroll.x - f.view.m_ptPageOffset.x,
                    handle.CenterPoint().y - scroll.y - f.view.m_ptPageOffset.y);
  f.editing.m_ptCursor = grip;
  f.view.OnSetCursor();
  ASSERT_EQ(f.view.m_strMouseMode, "Left");
  f.view.OnLButtonDown(MK_LBUTTON, grip);
  // The window may ask again as the mouse leaves the handle.
  f.editing.m_ptCursor = grip + CPoint(-200, 0);
  // While the mouse is captured the call still reports success but keeps the mode. Choosing again
  // here would end the resize as soon as the mouse left the handle.
  EXPECT_TRUE(f.view.OnSetCursor());
  EXPECT_EQ(f.view.m_strMouseMode, "Left");
  f.view.OnMouseMove(MK_LBUTTON, grip + CPoint(-40, 0));
  f.view.OnLButtonUp(0, grip + CPoint(-40, 0));
  // Pulling the left edge 40 pixels outward adds 40 * 5.2 = 208 units to the 1000.
  EXPECT_NEAR(f.view.FindItem("Image(1)")->m_nWidth, 1208, 12);
}
