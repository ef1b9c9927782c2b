// CUndoStep: one step of the undo history. It holds partial copies of the
// items a change touched (one copy with the values before and one with the
// values after per item) and, when items were added, removed or reordered,
// the item order before and after.
#pragma once

#include <vector>

#include "platform/Core.h"

class CRichChild;
class CTavrel6View;

// What a copy holds: a bit per recorded property, so that any value
// (0 and -1 included) can be recorded and restored.
namespace undo {
enum : unsigned {
  kLeft = 1u << 0,
  kTop = 1u << 1,
  kWidth = 1u << 2,
  kHeight = 1u << 3,
  kAspect = 1u << 4,
  kLink = 1u << 5,
  kAutoFit = 1u << 6,
  kBackground = 1u << 7,
  kMargin = 1u << 8,
  kAngle = 1u << 9,
  kWrap = 1u << 10,
  kAlignment = 1u << 11,
  kTrackNumbers = 1u << 12,
  kTextLayout = 1u << 13,
  kDisc = 1u << 14,
  kCursor = 1u << 15,
  kText = 1u << 16,
  kUnderline = 1u << 17,
  kColor = 1u << 18,
  kFont = 1u << 19,
  kRich = 1u << 20,
  kHue = 1u << 21,
  kSaturation = 1u << 22,
  kLightness = 1u << 23,
};
}  // namespace undo

class CUndoStep : public CObject {
 public:
  CUndoStep() = default;
  ~CUndoStep() override = default;
  CUndoStep(const CUndoStep&) = delete;
  CUndoStep& operator=(const CUndoStep&) = delete;
  void Serialize(CArchive&) override {}

  // The copy of an item by name on one side, null when there is none.
  CRichChild* FindCopy(BOOL bNext, const CString& name) const;
  // The copy's index on its side, -1 when there is none.
  INT_PTR IndexOf(BOOL bNext, const CString& name) const;
  // Finds or creates the copy of item on one side.
  INT_PTR CopyFor(BOOL bNext, CRichChild* item);
  unsigned& Recorded(BOOL bNext, INT_PTR index) { return bNext ? m_nextRecorded[index] : m_prevRecorded[index]; }
  CObArray& Items(BOOL bNext) { return bNext ? m_nextItems : m_prevItems; }
  CStringArray& Order(BOOL bNext) { return bNext ? m_nextOrder : m_prevOrder; }

  CObArray m_prevItems;  // CRichChild, owned; deleted by the view's DeleteUndoSteps
  CObArray m_nextItems;
  CStringArray m_prevOrder;
  CStringArray m_nextOrder;
  CString m_strItem;
  // Parallel to m_prevItems and m_nextItems: the properties recorded.
  std::vector<unsigned> m_prevRecorded;
  std::vector<unsigned> m_nextRecorded;
};

// One undo step for a scope: opened at construction and closed when the
// scope is left, also by a failure, so that no step stays open for every
// later change to fold into.
class CUndoStepScope {
 public:
  explicit CUndoStepScope(CTavrel6View& view);
  ~CUndoStepScope();
  CUndoStepScope(const CUndoStepScope&) = delete;
  CUndoStepScope& operator=(const CUndoStepScope&) = delete;

 private:
  CTavrel6View& m_view;
};

// An undo step held open across messages, from a mouse press to its
// release, so that a drag is one step. Its owner closes it at the release
// and wherever else the drag ends: the capture lost, the window gone, a
// failure.
class CHeldUndoStep {
 public:
  CHeldUndoStep() = default;
  ~CHeldUndoStep() { Close(); }
  CHeldUndoStep(const CHeldUndoStep&) = delete;
  CHeldUndoStep& operator=(const CHeldUndoStep&) = delete;

  // Opens a step on the view; one still held is closed first.
  void Open(CTavrel6View* view);
  // Closes the step into the history; nothing when none is held.
  void Close();
  // Drops the step unrecorded (the drag changed nothing).
  void Discard();
  BOOL IsOpen() const { return m_pView != nullptr; }

 private:
  CTavrel6View* m_pView = nullptr;
};
