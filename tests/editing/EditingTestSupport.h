// Helpers of the editing tests: a design opened from file bytes with the
// editing code's host recording what it is asked, and a view of the part
// items laid out with fixed metrics for caret and selection work.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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

}  // namespace edittest
