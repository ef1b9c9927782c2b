// What the build's data tools share: a design host without folders, window
// or settings (its messages go to the error output), and a design over it:
// the view with the built-in label templates and its document.
#pragma once

#include <cstdio>

#include "design/DesignHost.h"
#include "design/Tavrel6Doc.h"
#include "design/Tavrel6View.h"

class CToolHost : public CDesignHost {
 public:
  CString DataFolder() override { return "/nonexistent"; }
  CString ProgramFolder() override { return "/nonexistent"; }
  CString SharedFolder() override { return CString(); }
  CString DefaultDesignFolder() override { return "/nonexistent"; }
  int& LastJewelTemplate() override { return lastJewel; }
  int& LastDvdTemplate() override { return lastDvd; }
  int& DiscPosition() override { return discPosition; }
  int ShowMessage(const CString& text, int, const CString&) override {
    std::fprintf(stderr, "%s\n", text.GetString());
    return 1;
  }
  int lastJewel = -1, lastDvd = -1, discPosition = 1;
};

struct CToolDesign {
  CToolDesign() { view.LoadTemplates(); }
  CToolHost host;
  CTavrel6View view{&host};
  CTavrel6Doc doc{&view};
};
