// The Text Editor panel and the font picker: filling the font picker with
// every installed family and its preview, and opening the panel on a
// 99-track list.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "controls/FontCombo.h"
#include "design/Tavrel6View.h"
#include "platform/gdi/FontEnum.h"
#include "platform/window/PaintDC.h"
#include "platform/window/WndPrivate.h"
#include "res/CommandIds.h"
#include "res/Resources.h"
#include "shell/MainFrame.h"
#include "shell/Tavrel6App.h"

namespace {

void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  AfxEnsureGuiApp();
  RegisterProgramResources();
  theApp.LoadImageLists();
  theApp.CreateUIFonts();
}

// Every family listed, measured and drawn once in its own face, as the
// opened list shows them.
void BM_FillFontPickerWithPreviews(benchmark::State& state) {
  Setup();
  CWnd parent;
  parent.CreateEx(0, nullptr, "p", WS_POPUP, CRect(0, 0, 300, 300), nullptr, 0);
  CBitmap bmp;
  CClientDC screen(&parent);
  bmp.CreateCompatibleBitmap(&screen, 210, 40);
  CDC mem;
  mem.CreateCompatibleDC(&screen);
  CBitmap* old = mem.SelectObject(&bmp);
  int families = 0;
  for (auto _ : state) {
    CFontNameCombo combo;
    combo.Create(WS_CHILD | WS_VSCROLL | CBS_DROPDOWN | CBS_SORT | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS,
                 CRect(0, 2, 150, 210), &parent, 32946);
    combo.FillFonts();
    families = combo.GetCount();
    for (int i = 0; i < families; ++i) {
      MEASUREITEMSTRUCT mis;
      mis.itemID = static_cast<UINT>(i);
      combo.MeasureItem(&mis);
      DRAWITEMSTRUCT dis;
      dis.itemID = static_cast<UINT>(i);
      dis.pDC = &mem;
      dis.rcItem = RECT{0, 0, 210, static_cast<LONG>(mis.itemHeight)};
      combo.DrawItem(&dis);
    }
    combo.DestroyWindow();
  }
  mem.SelectObject(old);
  state.counters["families"] = families;
  parent.DestroyWindow();
}
BENCHMARK(BM_FillFontPickerWithPreviews)->Unit(benchmark::kMillisecond);

CString Tracks(int n) {
  CString s;
  for (int i = 1; i <= n; ++i) {
    CString t;
    t.Format("%d. \x08Track title number %d\x08 %d:%02d\x08", i, i, 2 + i % 5, (i * 13) % 60);
    s += t;
  }
  return s;
}

// The panel shown on a design whose track list holds 99 tracks: the six
// fields loaded, laid out and painted.
void BM_OpenTextEditorOn99Tracks(benchmark::State& state) {
  Setup();
  theApp.CreateDocumentAndView();
  CTavrel6View* view = theApp.GetView();
  view->SetFieldText("Artist", "The Band\x08", FALSE);
  view->SetFieldText("Track List", Tracks(99), FALSE);
  auto* frame = new CMainFrame;
  frame->LoadFrame(IDR_MAIN_MENU);
  frame->SetDesignView(view);
  frame->MoveWindow(0, 0, 1200, 900, TRUE);
  frame->ShowWindow(SW_SHOW);
  CTextEditorBar& panel = frame->m_wndTextEditorBar;
  for (auto _ : state) {
    panel.ShowWindow(SW_HIDE);
    panel.m_wndTrackList.SetRows({});
    panel.ShowWindow(SW_SHOW);
    for (const char* f : {"Artist", "Title", "Year", "Time", "Genre", "Track List"}) panel.LoadField(f);
    panel.Layout(CRect());
    benchmark::DoNotOptimize(panel.m_hWnd->grab());
  }
  state.counters["rows"] = panel.m_wndTrackList.GetRowCount();
  frame->DestroyWindow();
  theApp.DestroyDocumentAndView();
}
BENCHMARK(BM_OpenTextEditorOn99Tracks)->Unit(benchmark::kMillisecond);

}  // namespace
