// Helpers of the editing tests: a design opened from file bytes with the
// editing code's host recording what it is asked, and a view of the part
// items laid out with fixed metrics for caret and selection work.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "design/RichChild.h"
#include "design/Tavrel6Doc.h"
#include "design/Tavrel6View.h"
#include "editing/EditingHost.h"
#include "editing/ObjectEditor.h"
#include "editing/UndoStep.h"
#include "platform/window/Messages.h"
#include "tests/design/DesignFixtures.h"
#include "tests/design/LayoutTestSupport.h"

namespace edittest {

class FakeEditingHost : public CEditingHost {
 public:
  BOOL IsKeyDown(int vk) override { return (vk == VK_SHIFT && shift) || (vk == VK_CONTROL && control); }
  BOOL RunCommand(UINT id) override {
    commands.push_back(id);
    return TRUE;
  }
  BOOL ClipboardHas(UINT format) override { return format == clipboardFormat; }
  bool shift = false;
  bool control = false;
  UINT clipboardFormat = 0;
  std::vector<UINT> commands;
};

// A design read from file bytes, as the program opens it.
struct DesignFixture {
  designtest::FakeHost host;
  designtest::FakeCodec codec;
  designtest::MessageBoxes boxes;
  FakeEditingHost editing;
  CTavrel6View view{&host};
  CTavrel6Doc doc{&view};

  explicit DesignFixture(const std::vector<BYTE>& bytes = designtest::RichDesign(420, "Missing.jpg").b) {
    view.LoadTemplates();
    view.SetEditingHost(&editing);
    designtest::WriteFileBytes(Path("design.vnl"), bytes);
    auto file = std::make_unique<CFile>();
    EXPECT_TRUE(file->Open(Path("design.vnl").c_str(), CFile::modeRead));
    doc.SetPathName(Path("design.vnl").c_str());
    doc.ReadDesign(file.get());
  }
  std::string Path(const std::string& name) { return host.root + "/" + name; }
  std::vector<BYTE> Save() {
    EXPECT_TRUE(doc.SaveDesignFile(Path("saved.vnl").c_str()));
    return designtest::ReadFile(Path("saved.vnl"));
  }
  CRichChild* Item(const char* name) { return view.FindItem(name); }
  // One step that moves an item.
  void Move(const char* name, int left, int top) {
    view.BeginUndoStep();
    Item(name)->Left(left);
    Item(name)->Top(top);
    view.EndUndoStep();
  }
};

inline MSG Msg(UINT message, UINT key) {
  MSG m;
  m.message = message;
  m.wParam = key;
  return m;
}

// A picture item "Image(1)" on the front cover, (l, t) from the part's
// corner, w x h, holding picture (nullptr: none yet).
inline CRichChild* AddImage(CTavrel6View& view, int l, int t, int w, int h, CxImage* picture) {
  CRichChild* part = view.FindItem("Front Cover");
  auto* image = new CRichChild;
  image->m_strName = "Image(1)";
  image->m_strKind = "Image";
  image->m_strPart = "Front Cover";
  image->m_strSheet = part->m_strSheet;
  image->m_nLeft = part->m_nLeft + l;
  image->m_nTop = part->m_nTop + t;
  image->m_nWidth = w;
  image->m_nHeight = h;
  image->m_pImage = picture;
  view.m_items.Add(image);
  return image;
}

}  // namespace edittest

#include "platform/gdi/QtBridge.h"

namespace edittest {

// The view shell of the tests: render passes reach the editing code, as
// the canvas window's shell passes them on.
class EditShell : public CNoViewShell {
 public:
  void OnRenderPass(int pass) override {
    CNoViewShell::OnRenderPass(pass);
    if (view) view->CanvasInput()->OnRenderPass(pass);
  }
  CTavrel6View* view = nullptr;
};

// The part items of a single jewel-case design on a canvas at zoom 20,
// items laid out with fixed metrics; page bitmaps when asked.
struct CanvasFixture : layouttest::LayoutFixture {
  explicit CanvasFixture(bool pages = false) {
    gdi::EnsureGuiApplication();
    shell.view = &view;
    view.SetViewShell(&shell);
    view.InitViewMetrics(96, 96);
    view.SetEditingHost(&editing);
    view.m_nZoom = 20;
    if (pages) view.CreatePageBitmaps(nullptr);
    Show("Front Cover");
  }
  ~CanvasFixture() { view.SetViewShell(nullptr); }
  void Show(const char* part) {
    view.SelectPart(part);
    view.CenterOnPage(FALSE, FALSE);
    view.ShowPage(part);
  }
  // A point in thousandths of an inch of the sheet, in client pixels.
  CPoint Client(int x, int y) {
    POINT p{x, y};
    view.MilPointToClient(p, TRUE, TRUE);
    return CPoint(p.x, p.y);
  }
  // Selects an item and lays it out.
  CRichChild* Select(CRichChild* item) {
    Layout(item);
    view.SelectItem(item->m_strName, FALSE);
    return item;
  }
  void Key(UINT message, UINT key) {
    MSG m = Msg(message, key);
    view.PreTranslateKey(&m);
  }
  void Press(UINT key, bool shift = false) {
    editing.shift = shift;
    Key(WM_KEYDOWN, key);
    Key(WM_KEYUP, key);
    editing.shift = false;
  }
  std::pair<int, int> Sel() {
    int s = -1, e = -1;
    view.Editor().GetSelection(s, e);
    return {s, e};
  }
  FakeEditingHost editing;
  EditShell shell;
};

}  // namespace edittest
