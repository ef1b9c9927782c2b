// A design whose template list the template dialogs change, with a host
// that answers questions as told and keeps labels.ini in a temporary data
// folder; running a dialog modally with an action once it is up.
#pragma once

#include <QTimer>
#include <cstdlib>
#include <deque>
#include <functional>

#include "../design/RenderTestSupport.h"
#include "design/LabelDim.h"
#include "print/TemplateContext.h"
#include "shell/Settings.h"

namespace templatetest {

class AnswerHost : public designtest::FakeHost {
 public:
  int ShowMessage(const CString& text, int icon, const CString& buttons) override {
    FakeHost::ShowMessage(text, icon, buttons);
    if (answers.empty()) return 1;
    const int a = answers.front();
    answers.pop_front();
    return a;
  }
  std::deque<int> answers;
};

struct TemplateFixture : rendertest::RenderServices {
  TemplateFixture() {
    gdi::EnsureGuiApplication();
    host.shared = false;
    view.LoadTemplates();
    view.m_bSaveTemplates = 1;
    view.m_strDiscMode = "Single";
    view.m_strCaseType = "Jewel";
    view.SetViewShell(&shell);
    view.InitViewMetrics(96, 96);
    view.CreatePages();
    view.CreatePageBitmaps(nullptr);
    settings.m_strUnits = "Inches";
    TemplateContext() = CTemplateContext();
  }
  ~TemplateFixture() { TemplateContext() = CTemplateContext(); }

  CLabelDim* At(int i) { return view.GetTemplate(i); }
  // Appends a copy of template i under another name; its index.
  int AddCopy(int i, const char* name) {
    auto* dim = new CLabelDim(*At(i));
    dim->m_strName = name;
    return static_cast<int>(view.m_templates.Add(dim));
  }
  std::vector<CString> Names() {
    std::vector<CString> out;
    for (INT_PTR i = 0; i < view.m_templates.GetSize(); ++i) out.push_back(At(static_cast<int>(i))->m_strName);
    return out;
  }
  // The template list as a fresh view reads it from labels.ini.
  std::vector<CLabelDim> ReadBack(int* disc = nullptr, int* cover = nullptr) {
    CTavrel6View fresh(&host);
    fresh.LoadTemplates();
    std::vector<CLabelDim> out;
    for (INT_PTR i = 0; i < fresh.m_templates.GetSize(); ++i)
      out.push_back(*static_cast<CLabelDim*>(fresh.m_templates[i]));
    if (disc) *disc = fresh.m_nDiscTemplate;
    if (cover) *cover = fresh.m_nCoverTemplate;
    return out;
  }

  AnswerHost host;
  designtest::MessageBoxes boxes;
  CTavrel6View view{&host};
  CSettings settings;
};

// Runs dlg modally; act runs once it is up; a dialog left open is ended.
// The timers are the caller's objects: none fires after the dialog is gone.
template <class Dialog>
int RunModal(Dialog& dlg, const std::function<void(Dialog&)>& act) {
  const char* hold = std::getenv("VINACLE_SHOWCASE_MS");
  const int ms = hold ? std::atoi(hold) : 10;
  QTimer start, stop;
  start.setSingleShot(true);
  stop.setSingleShot(true);
  QObject::connect(&start, &QTimer::timeout, [&] { act(dlg); });
  QObject::connect(&stop, &QTimer::timeout, [&] { dlg.EndDialog(-99); });
  start.start(ms);
  stop.start(ms + 20000);
  return static_cast<int>(dlg.DoModal());
}

}  // namespace templatetest
