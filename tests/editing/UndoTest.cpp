/*
 * Drives the view's undo history through its own commands and compares the design that results
 * with what it should be. The Scripts test replays short lists of Ops on a new fixture, then
 * compares positions, the undo index, the step count and the two command states. The other tests
 * check what a position can't show, such as saved bytes, pictures, text arrays and the caret. An
 * edit sits between BeginUndoStep and EndUndoStep, with "prev" entries recorded before the change
 * and "next" entries after it, for undo and redo respectively.
 */
#include "EditingTestSupport.h"

#include "design/RichChild.h"

using namespace edittest;

namespace {

// One action of a script. The kind decides what a and b mean: the new left and top for kMove and
// kInsert, two successive lefts for kMoveTwice, a left alone for kSetLeft. The other kinds ignore
// them.
struct Op {
  enum Kind { kMove, kMoveTwice, kSetLeft, kUndo, kRedo, kInsert, kDelete, kSameOrder, kEmpty } kind;
  const char* item = "";
  int a = 0, b = 0;
};

struct Position {
  const char* item;
  int left, top;
  // When false, the item must be gone, and left and top are not compared.
  bool present = true;
};

struct Script {
  const char* name;
  std::vector<Op> ops;
  std::vector<Position> expect;
  // Expected m_nUndoIndex, the newest step still in effect: one move gives 0, undoing it gives -1.
  // A redo past the end advances it too, so move, redo, move ends at 2 although there are 2 steps.
  int index;
  bool canUndo, canRedo;
  int steps;
};

// Carries out one Op. kMove needs no bracket here because Move makes a step of its own. Left
// records its change itself, but the insertion and deletion alter the item list directly and so
// have to record their entries by hand.
void Apply(DesignFixture& d, const Op& op) {
  CTavrel6View& v = d.view;
  switch (op.kind) {
    case Op::kMove: d.Move(op.item, op.a, op.b); break;
    case Op::kMoveTwice:
      v.BeginUndoStep();
      d.Item(op.item)->Left(op.a);
      d.Item(op.item)->Left(op.b);
      v.EndUndoStep();
      break;
    case Op::kSetLeft:
      v.BeginUndoStep();
      d.Item(op.item)->Left(op.a);
      v.EndUndoStep();
      break;
    case Op::kUndo: v.OnEditUndo(); break;
    case Op::kRedo: v.OnEditRedo(); break;
    case Op::kInsert: {
      v.BeginUndoStep();
      v.RecordUndoEntry("prevOrder", d.Item("Front Cover"), "", "");
      auto* item = new CRichChild;
      item->m_strName = op.item;
      item->m_strKind = "Image";
      item->m_strPart = "Front Cover";
      item->m_strSheet = "2";
      item->m_nLeft = op.a;
      item->m_nTop = op.b;
      item->m_nWidth = item->m_nHeight = 300;
      v.m_items.Add(item);
      // Recorded once the item is filled in and added: redo re-creates it from this copy, and an
      // order taken before Add would lack the item.
      v.RecordUndoEntry("nextRich", item, "", "");
      v.RecordUndoEntry("nextOrder", item, "", "");
      v.EndUndoStep();
      break;
    }
    case Op::kDelete: {
      v.BeginUndoStep();
      CRichChild* item = d.Item(op.item);
      v.RecordUndoEntry("prevOrder", item, "", "");
      v.RecordUndoEntry("prevRich", item, "", "");
      for (INT_PTR i = 0; i < v.m_items.GetSize(); ++i)
        if (v.m_items[i] == item) v.m_items.RemoveAt(i);
      // Emptied before the delete, so that the selection can't keep a pointer to the freed item.
      v.m_selection.RemoveAll();
      delete item;
      // The item is freed by now, so another one has to carry the entry.
      v.RecordUndoEntry("nextOrder", d.Item("Front Cover"), "", "");
      v.EndUndoStep();
      break;
    }
    case Op::kSameOrder:
      v.BeginUndoStep();
      v.RecordUndoEntry("prevOrder", d.Item(op.item), "", "");
      v.RecordUndoEntry("nextOrder", d.Item(op.item), "", "");
      v.EndUndoStep();
      break;
    case Op::kEmpty:
      v.BeginUndoStep();
      v.EndUndoStep();
      break;
  }
}

const std::vector<Script>& Scripts() {
  using O = Op;
  // Text 1 starts at 1000, 1000. In the script that discards steps, two undos after three moves
  // lead back to 1100, 1100 at index 0; the Track List move then replaces the two undone steps,
  // leaving 2 steps and index 1.
  static const std::vector<Script> scripts = {
      {"undo restores the position before a step, redo the one after",
       {{O::kMove, "Text 1", 1500, 1600}, {O::kUndo}},
       {{"Text 1", 1000, 1000}}, -1, false, true, 1},
      {"redo after undo",
       {{O::kMove, "Text 1", 1500, 1600}, {O::kUndo}, {O::kRedo}},
       {{"Text 1", 1500, 1600}}, 0, true, false, 1},
      {"two changes in one step: undo gives the first value, redo the last",
       {{O::kMoveTwice, "Text 1", 1200, 1300}, {O::kUndo}},
       {{"Text 1", 1000, 1000}}, -1, false, true, 1},
      {"two changes in one step, redone",
       {{O::kMoveTwice, "Text 1", 1200, 1300}, {O::kUndo}, {O::kRedo}},
       {{"Text 1", 1300, 1000}}, 0, true, false, 1},
      {"a step closed after two undos discards what could be redone",
       {{O::kMove, "Text 1", 1100, 1100}, {O::kMove, "Text 1", 1200, 1200}, {O::kMove, "Text 1", 1300, 1300},
        {O::kUndo}, {O::kUndo}, {O::kMove, "Track List", 1500, 2500}},
       {{"Text 1", 1100, 1100}, {"Track List", 1500, 2500}}, 1, true, false, 2},
      {"redo with nothing to redo changes nothing; undo then undoes the newest",
       {{O::kMove, "Text 1", 1100, 1100}, {O::kMove, "Text 1", 1200, 1200}, {O::kRedo}, {O::kUndo}},
       {{"Text 1", 1100, 1100}}, 0, true, true, 2},
      {"a step closed after redo past the end leaves the index past the last step",
       {{O::kMove, "Text 1", 1100, 1100}, {O::kRedo}, {O::kMove, "Text 1", 1200, 1200}},
       {{"Text 1", 1200, 1200}}, 2, true, false, 2},
      {"undo after redo past the end undoes the newest step",
       {{O::kMove, "Text 1", 1100, 1100}, {O::kRedo}, {O::kMove, "Text 1", 1200, 1200}, {O::kUndo}},
       {{"Text 1", 1100, 1100}}, 0, true, true, 2},
      {"a left of 0 before the change comes back",
       {{O::kSetLeft, "Text 1", 0}, {O::kSetLeft, "Text 1", 700}, {O::kUndo}},
       {{"Text 1", 0, 1000}}, 0, true, true, 2},
      {"a change to 0 is redone",
       {{O::kSetLeft, "Text 1", 0}, {O::kUndo}, {O::kRedo}},
       {{"Text 1", 0, 1000}}, 0, true, false, 1},
      {"undoing an insertion removes the item",
       {{O::kInsert, "Image(9)", 2000, 2100}, {O::kUndo}},
       {{"Image(9)", 0, 0, false}}, -1, false, true, 1},
      {"redoing an insertion re-creates the item from its after copy",
       {{O::kInsert, "Image(9)", 2000, 2100}, {O::kUndo}, {O::kRedo}},
       {{"Image(9)", 2000, 2100}}, 0, true, false, 1},
      {"undoing a deletion brings the item back",
       {{O::kDelete, "Image(2)"}, {O::kUndo}},
       {{"Image(2)", 2500, 1000}}, -1, false, true, 1},
      {"redoing a deletion removes it again",
       {{O::kDelete, "Image(2)"}, {O::kUndo}, {O::kRedo}},
       {{"Image(2)", 0, 0, false}}, 0, true, false, 1},
      {"an empty step is kept in the history",
       {{O::kEmpty}}, {{"Text 1", 1000, 1000}}, 0, true, false, 1},
  };
  return scripts;
}

}  // namespace

TEST(UndoHistory, Scripts) {
  for (const Script& script : Scripts()) {
    SCOPED_TRACE(script.name);
    DesignFixture d;
    for (const Op& op : script.ops) Apply(d, op);
    for (const Position& p : script.expect) {
      CRichChild* item = d.Item(p.item);
      ASSERT_EQ(item != nullptr, p.present) << p.item;
      if (!item) continue;
      EXPECT_EQ(item->m_nLeft, p.left) << p.item;
      EXPECT_EQ(item->m_nTop, p.top) << p.item;
    }
    EXPECT_EQ(d.view.m_nUndoIndex, script.index);
    EXPECT_EQ(d.view.m_undoSteps.GetSize(), script.steps);
    EXPECT_EQ(d.view.CanUndo() != 0, script.canUndo);
    EXPECT_EQ(d.view.CanRedo() != 0, script.canRedo);
    // The streamed texts[0] is evaluated just on failure, so an empty vector isn't indexed.
    EXPECT_TRUE(d.boxes.texts.empty()) << d.boxes.texts[0];
    EXPECT_EQ(d.view.m_bRecordUndo, 1);
  }
}

TEST(UndoHistory, KeepsFiftyStepsAndDropsTheOldest) {
  DesignFixture d;
  for (int k = 1; k <= 55; ++k) d.Move("Text 1", 1000 + k, 1000);
  EXPECT_EQ(d.view.m_undoSteps.GetSize(), 50);
  EXPECT_EQ(d.view.m_nUndoIndex, 49);
  for (int k = 0; k < 50; ++k) d.view.OnEditUndo();
  // The oldest five are gone: the earliest state left is after move 5.
  EXPECT_EQ(d.Item("Text 1")->m_nLeft, 1005);
  EXPECT_FALSE(d.view.CanUndo());
  EXPECT_TRUE(d.view.CanRedo());
  d.view.OnEditUndo();
  EXPECT_EQ(d.Item("Text 1")->m_nLeft, 1005);
  for (int k = 0; k < 50; ++k) d.view.OnEditRedo();
  EXPECT_EQ(d.Item("Text 1")->m_nLeft, 1055);
}

// Compares whole saved designs, so item order and text runs count too. The move, deletion,
// insertion and text change make one step each, hence four undos and four redos.
TEST(UndoHistory, UndoingEverythingSavesTheDesignAsItWas) {
  DesignFixture d;
  const std::vector<BYTE> before = d.Save();
  d.Move("Text 1", 0, 0);
  Apply(d, {Op::kDelete, "Image(1)"});
  Apply(d, {Op::kInsert, "Image(9)", 100, 200});
  d.view.BeginUndoStep();
  CRichChild* text = d.Item("Text 1");
  // The arrays below are changed directly, so their state is recorded by hand on both sides. One
  // new character takes one entry in each of the four.
  d.view.RecordUndoEntry("prevText", text, "", "");
  d.view.RecordUndoEntry("prevFont", text, "", "");
  d.view.RecordUndoEntry("prevColor", text, "", "");
  d.view.RecordUndoEntry("prevUnderline", text, "", "");
  text->m_arChars.InsertAt(0, CString("X"));
  text->m_arFonts.InsertAt(0, new LOGFONT(layouttest::Font(100)));
  text->m_arColors.InsertAt(0, nullptr);
  text->m_arUnderline.InsertAt(0, 1);
  d.view.RecordUndoEntry("nextText", text, "", "");
  d.view.RecordUndoEntry("nextFont", text, "", "");
  d.view.RecordUndoEntry("nextColor", text, "", "");
  d.view.RecordUndoEntry("nextUnderline", text, "", "");
  d.view.EndUndoStep();
  const std::vector<BYTE> after = d.Save();
  EXPECT_NE(after, before);
  for (int k = 0; k < 4; ++k) d.view.OnEditUndo();
  EXPECT_EQ(d.Save(), before);
  for (int k = 0; k < 4; ++k) d.view.OnEditRedo();
  EXPECT_EQ(d.Save(), after);
  EXPECT_TRUE(d.boxes.texts.empty()) << d.boxes.texts[0];
}

TEST(UndoHistory, AStoredPictureSurvivesUndoRedoUndoOfItsDeletion) {
  DesignFixture d;
  d.view.SelectItem("Image(2)", FALSE);  // undo shows the part of the change
  const std::vector<BYTE> before = d.Save();
  Apply(d, {Op::kDelete, "Image(2)"});
  // One round isn't enough: if the first undo gave away the step's own copy of the picture, that
  // round would pass and the next undo would bring back an item without it.
  for (int k = 0; k < 3; ++k) {
    d.view.OnEditUndo();
    ASSERT_NE(d.Item("Image(2)"), nullptr);
    EXPECT_NE(d.Item("Image(2)")->m_pImage, nullptr) << "round " << k;
    EXPECT_EQ(d.Save(), before);
    d.view.OnEditRedo();
    EXPECT_EQ(d.Item("Image(2)"), nullptr);
  }
}

TEST(UndoHistory, RecordingAnItemCopyLeavesTheItemItsPicture) {
  DesignFixture d;
  CRichChild* image = d.Item("Image(2)");
  d.view.BeginUndoStep();
  d.view.RecordUndoEntry("prevRich", image, "", "");
  d.view.RecordUndoEntry("nextRich", image, "", "");
  d.view.EndUndoStep();
  EXPECT_NE(image->m_pImage, nullptr);
}

// Undo must take the two empty lists to mean that the order is unchanged; rebuilding the item list
// from them would empty the design.
TEST(UndoHistory, SameOrderBeforeAndAfterKeepsNoOrderLists) {
  DesignFixture d;
  Apply(d, {Op::kSameOrder, "Text 1"});
  auto* step = static_cast<CUndoStep*>(d.view.m_undoSteps[0]);
  EXPECT_TRUE(step->m_prevOrder.IsEmpty());
  EXPECT_TRUE(step->m_nextOrder.IsEmpty());
  const INT_PTR count = d.view.m_items.GetSize();
  CObject* first = d.view.m_items[0];
  d.view.OnEditUndo();
  EXPECT_EQ(d.view.m_items.GetSize(), count);
  EXPECT_EQ(d.view.m_items[0], first);
}

// Move ends a step of its own inside the open one. That inner end must not close the outer step,
// so that the later Left still joins it.
TEST(UndoHistory, NestedStepsFoldIntoTheOutermost) {
  DesignFixture d;
  d.view.BeginUndoStep();
  d.Move("Text 1", 1100, 1200);
  d.Item("Track List")->Left(1400);
  d.view.EndUndoStep();
  EXPECT_EQ(d.view.m_undoSteps.GetSize(), 1);
  d.view.OnEditUndo();
  EXPECT_EQ(d.Item("Text 1")->m_nLeft, 1000);
  EXPECT_EQ(d.Item("Track List")->m_nLeft, 1000);
}

TEST(UndoHistory, RecordingOffRecordsNothingAndEveryRecordMarksTheDocument) {
  DesignFixture d;
  d.view.m_bRecordUndo = 0;
  d.Move("Text 1", 1100, 1200);
  EXPECT_EQ(d.view.m_undoSteps.GetSize(), 0);
  EXPECT_EQ(d.editing.m_nModified, 0);
  d.view.m_bRecordUndo = 1;
  d.Move("Text 1", 1300, 1200);
  // One Move marks the document twice, so the marks come from the records and not from closed
  // steps.
  EXPECT_EQ(d.editing.m_nModified, 2);
}

namespace {

// A codec whose copies fail, so that recording a whole item fails part-way.
class FailingClone : public designtest::FakeCodec {
 public:
  CxImage* Clone(const CxImage*) override { throw CException("no memory"); }
};

}  // namespace

// The step is kept even though its record failed, so the later move makes two. Had the exception
// left recording off, that move would add none.
TEST(UndoHistory, AFailedRecordLeavesRecordingOn) {
  DesignFixture d;
  FailingClone codec;
  d.view.BeginUndoStep();
  d.view.RecordUndoEntry("prevRich", d.Item("Image(2)"), "", "");
  d.view.EndUndoStep();
  ASSERT_EQ(d.boxes.texts, std::vector<std::string>{"Error 870"});
  EXPECT_EQ(d.view.m_bRecordUndo, 1);
  d.Move("Text 1", 1100, 1200);
  EXPECT_EQ(d.view.m_undoSteps.GetSize(), 2);
}

// Just the text is recorded, yet undo has to cut all four arrays back to n so that their entries
// still match up.
TEST(UndoHistory, TextRecordedWithoutRunsLeavesTheParallelArraysWhole) {
  DesignFixture d;
  CRichChild* text = d.Item("Text 1");
  const INT_PTR n = text->m_arChars.GetSize();
  d.view.BeginUndoStep();
  d.view.RecordUndoEntry("prevText", text, "", "");
  for (int k = 0; k < 3; ++k) {
    text->m_arChars.Add(CString("x"));
    text->m_arFonts.Add(nullptr);
    text->m_arColors.Add(nullptr);
    text->m_arUnderline.Add(0);
  }
  d.view.RecordUndoEntry("nextText", text, "", "");
  d.view.EndUndoStep();
  d.view.OnEditUndo();
  EXPECT_EQ(text->m_arChars.GetSize(), n);
  EXPECT_EQ(text->m_arFonts.GetSize(), n);
  EXPECT_EQ(text->m_arColors.GetSize(), n);
  EXPECT_EQ(text->m_arUnderline.GetSize(), n);
}

// A step brings back the caret it began with: the second begins at 5 and ends at 7, and its undo
// gives 5. The initial -1 can't be mistaken for a restored 0.
TEST(UndoHistory, CursorIsRestoredWithTheStep) {
  DesignFixture d;
  ASSERT_NE(d.view.SelectItem("Track List", FALSE), nullptr);
  d.view.Editor().SetSelection(0, 0);
  d.Move("Track List", 1100, 2100);
  d.view.Editor().SetSelection(5, 5);
  d.view.BeginUndoStep();
  d.Item("Track List")->Left(1200);
  d.view.Editor().SetSelection(7, 7);
  d.view.EndUndoStep();
  d.view.OnEditUndo();
  int s = -1, e = -1;
  d.view.Editor().GetSelection(s, e);
  EXPECT_EQ(s, 5);
  d.view.OnEditUndo();
  d.view.Editor().GetSelection(s, e);
  EXPECT_EQ(s, 0);  // a caret at 0 comes back too
  EXPECT_EQ(e, 0);
}

TEST(UndoHistory, DeleteOnAPartRemovesItsBackgroundAndUndoBringsBackPictureAndFill) {
  DesignFixture d;
  CRichChild* cover = d.Item("Front Cover");
  *static_cast<COLORREF*>(cover->m_arColors[0]) = RGB(10, 20, 30);
  const std::vector<BYTE> before = [&] {
    d.view.SelectItem("Front Cover", FALSE);
    return d.Save();
  }();
  ASSERT_EQ(d.Item("Image(1)")->m_nBackground, 1);
  // One key press removes Image(1) and turns the fill white. Both changes must land in a single
  // step, or one undo couldn't bring back the saved bytes.
  MSG key = Msg(WM_KEYDOWN, VK_DELETE);
  d.view.PreTranslateKey(&key);
  EXPECT_EQ(d.Item("Image(1)"), nullptr);
  EXPECT_EQ(*static_cast<COLORREF*>(cover->m_arColors[0]), RGB(255, 255, 255));
  EXPECT_EQ(d.view.m_undoSteps.GetSize(), 1);
  d.view.OnEditUndo();
  ASSERT_NE(d.Item("Image(1)"), nullptr);
  EXPECT_EQ(*static_cast<COLORREF*>(d.Item("Front Cover")->m_arColors[0]), RGB(10, 20, 30));
  EXPECT_EQ(d.Save(), before);
}
