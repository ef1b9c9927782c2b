// What a user waits for while editing: one typed character in a 99-track
// list at zoom 20, from the key messages to the repainted part (the idle
// pass inserts it as one step, re-lays out and re-renders); and undoing 50
// moves one after the other.
#include <benchmark/benchmark.h>

#include "editing/EditingHost.h"
#include "editing/ObjectEditor.h"
#include "platform/window/Messages.h"
#include "render_rich.h"

namespace {

struct EditBench {
  EditBench() {
    view.SetEditingHost(&host);
    tracks = d.Add("Track", "Back Cover", renderbench::Tracks(99), 600, 300, 4700, 4000, 80);
    tracks->m_strName = "Track List";
    d.Show("Back Cover", 20);
  }
  renderbench::Design d;
  CTavrel6View& view = d.view;
  CEditingHost host;
  CRichChild* tracks = nullptr;
};

void Key(CTavrel6View& view, UINT message, UINT key) {
  MSG m;
  m.message = message;
  m.wParam = key;
  view.PreTranslateKey(&m);
}

void BM_TypeOneCharacter99Tracks(benchmark::State& state) {
  static EditBench b;
  CItemContext::SetActive(&b.view);
  b.view.SelectItem("Track List", TRUE);
  const CTrackCells row = b.view.Editor().Row(b.tracks, 40);
  b.view.Editor().SetSelection(row.titleStart + 3, row.titleStart + 3);
  for (auto _ : state) {
    Key(b.view, WM_KEYDOWN, 'X');
    Key(b.view, WM_CHAR, 'x');
    Key(b.view, WM_KEYUP, 'X');
    b.view.CanvasInput()->InsertTypedText(b.host.TypedText());
    b.host.TypedText().Empty();
    state.PauseTiming();
    b.view.OnEditUndo();
    b.view.Editor().SetSelection(row.titleStart + 3, row.titleStart + 3);
    state.ResumeTiming();
  }
  state.counters["repaints"] = b.host.m_nRepaints;
}
BENCHMARK(BM_TypeOneCharacter99Tracks)->Unit(benchmark::kMillisecond);

// Arg 0: the rich design at zoom 20 (the moved text lies on a 1024 x 1024
// background picture); arg 1: the same without the pictures; arg 2: the
// rich design with every step drawn before the next.
void BM_Undo50Moves(benchmark::State& state) {
  static EditBench rich, plain;
  EditBench& b = state.range(0) == 1 ? plain : rich;
  if (state.range(0) == 1)
    for (INT_PTR i = b.view.m_items.GetSize() - 1; i >= 0; --i)
      if (b.view.GetItem(i)->m_strKind == "Image") {
        delete b.view.GetItem(i);
        b.view.m_items.RemoveAt(i);
      }
  // Item changes are recorded by the view made last; this one records them.
  CItemContext::SetActive(&b.view);
  CRichChild* text = b.view.FindItem("Text");
  for (auto _ : state) {
    state.PauseTiming();
    b.view.ClearUndoHistory();
    b.view.SelectItem("Text", FALSE);
    const int left = text->m_nLeft;
    for (int k = 0; k < 50; ++k) {
      b.view.BeginUndoStep();
      text->Left(text->m_nLeft + 10);
      b.view.EndUndoStep();
    }
    state.ResumeTiming();
    // Arg 2: each step drawn before the next is undone; else the steps
    // undone in a row are drawn once the events waiting are handled.
    for (int k = 0; k < 50; ++k) {
      b.view.OnEditUndo();
      if (state.range(0) == 2) b.view.FlushInvalidArea();
    }
    b.view.FlushInvalidArea();
    state.PauseTiming();
    if (text->m_nLeft != left) state.SkipWithError("the moves were not undone");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Undo50Moves)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// For comparison: re-rendering the sheet the undone moves show.
void BM_RenderFrontSheet(benchmark::State& state) {
  static EditBench b;
  CItemContext::SetActive(&b.view);
  b.d.Show("Front Cover", 20);
  for (auto _ : state) {
    b.view.RenderPages(1044);
    b.view.RenderPages(1045);
  }
}
BENCHMARK(BM_RenderFrontSheet)->Unit(benchmark::kMillisecond);

}  // namespace
