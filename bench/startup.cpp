// Start-up: from the start of InitInstance to the first painted canvas of
// the default design, with settings in place (no first-run questions), on
// the offscreen platform. The splash's own 2.5 s stand is left out: the
// splash is taken down as soon as InitInstance returns. The resident
// memory after the start is reported as a counter.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <cstdlib>
#include <fstream>
#include <string>

#include "design/Tavrel6View.h"
#include "platform/system/KnownFolders.h"
#include "platform/window/WndPrivate.h"
#include "shell/CanvasWnd.h"
#include "shell/SettingsStore.h"
#include "shell/SplashWnd.h"
#include "shell/Tavrel6App.h"

namespace {

std::string ProgramFolder() {
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  std::string dir(exe, n > 0 ? static_cast<std::size_t>(n) : 0);
  return dir.substr(0, dir.rfind('/')) + "/../share/vinacle";
}

double ResidentMegabytes() {
  std::ifstream in("/proc/self/status");
  std::string key;
  while (in >> key) {
    if (key == "VmRSS:") {
      double kb = 0;
      in >> kb;
      return kb / 1024.0;
    }
    std::getline(in, key);
  }
  return 0;
}

struct Home {
  Home() {
    char tmpl[] = "/tmp/vinacle-bench-XXXXXX";
    root = mkdtemp(tmpl);
    setenv("HOME", root.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/.local/share").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::system(("mkdir -p '" + root + "/.local/share/Vinacle' '" + root + "/Documents'").c_str());
    CSettings s;
    s.m_bHelpScreen = 0;
    s.m_bFirstRun = 0;
    StoreSettings(s, (root + "/.local/share/Vinacle").c_str());
  }
  ~Home() { std::system(("rm -rf '" + root + "'").c_str()); }
  std::string root;
};

void BM_StartToFirstPaintedCanvas(benchmark::State& state) {
  static Home home;
  AfxEnsureGuiApp();
  AfxSetProgramFolder(ProgramFolder().c_str());
  theApp.m_strMachineFile = (home.root + "/no-machine.ini").c_str();
  double rss = 0;
  for (auto _ : state) {
    theApp.m_settings = CSettings();
    theApp.m_freedbSites.RemoveAll();
    QElapsedTimer clock;
    clock.start();
    if (!theApp.InitInstance()) {
      state.SkipWithError("start-up failed");
      break;
    }
    if (CSplashDlg* splash = theApp.GetSplash(); splash && splash->GetSafeHwnd()) splash->ShowWindow(SW_HIDE);
    while ((!theApp.GetCanvas() || theApp.GetCanvas()->m_nPaints == 0) && clock.elapsed() < 20000)
      CWinApp::PumpMessages();
    state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) * 1e-9);
    state.PauseTiming();
    rss = ResidentMegabytes();
    if (CWnd* main = theApp.m_pMainWnd) main->SendMessage(WM_CLOSE, 0, 0);
    for (int i = 0; i < 3; ++i) CWinApp::PumpMessages();
    theApp.ExitInstance();
    state.ResumeTiming();
  }
  state.counters["resident_MB"] = rss;
}
BENCHMARK(BM_StartToFirstPaintedCanvas)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
