// The process's print system: the one a test installed, else CUPS from its
// module, else one that reports its print service unreachable.
#include "platform/print/PrintSystem.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/print/cups/CupsModule.h"

#ifndef VINACLE_CUPS_MODULE
#define VINACLE_CUPS_MODULE "vinacle-cups.so"
#endif
#ifndef VINACLE_CUPS_MODULE_INSTALLED
#define VINACLE_CUPS_MODULE_INSTALLED "/usr/local/lib/vinacle/" VINACLE_CUPS_MODULE
#endif

namespace {

// The print system of a process that cannot load CUPS: a print service that
// cannot be reached.
class CUnreachablePrintSystem : public CPrintSystem {
 public:
  BOOL EnumPrinters(std::vector<PrinterEntry>& printers) override {
    printers.clear();
    return FALSE;
  }
  CString GetDefaultPrinter() override { return CString(); }
  BOOL IsReachable() override { return FALSE; }
  BOOL GetCapabilities(const char*, PrinterCapabilities&) override { return FALSE; }
  BOOL SubmitJob(const char*, const char*, const std::vector<BYTE>&, const PrintJobOptions&,
                 PrintJobResult& result) override {
    result = PrintJobResult();
    result.state = PrintJobState::NoService;
    return FALSE;
  }
};

std::string ProgramFolder() {
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  const std::string path(exe, n > 0 ? static_cast<std::size_t>(n) : 0);
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// The module beside the program (the build tree's program), in the folder
// above it (the build tree's tests and benchmarks), else where it is installed.
std::string FindCupsModule() {
  const std::string folder = ProgramFolder();
  for (const std::string& path : {folder + "/" VINACLE_CUPS_MODULE, folder + "/../" VINACLE_CUPS_MODULE,
                                  std::string(VINACLE_CUPS_MODULE_INSTALLED)})
    if (access(path.c_str(), F_OK) == 0) return path;
  return std::string();
}

CPrintSystem* LoadCups() {
  const std::string path = FindCupsModule();
  std::string reason = VINACLE_CUPS_MODULE " is not installed";
  if (!path.empty()) {
    if (void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
      // Kept loaded until the process ends: its print system lives as long.
      if (auto entry = reinterpret_cast<CupsPrintSystemEntry>(dlsym(module, kCupsPrintSystemEntry))) return entry();
    }
    const char* error = dlerror();
    reason = error ? error : path + " has no print system";
  }
  std::fprintf(stderr, "vinacle: printing is not available: %s\n", reason.c_str());
  static CUnreachablePrintSystem unreachable;
  return &unreachable;
}

CPrintSystem* g_pInstalled = nullptr;

}  // namespace

CPrintSystem& GetPrintSystem() {
  if (g_pInstalled) return *g_pInstalled;
  static CPrintSystem* const cups = LoadCups();
  return *cups;
}

CPrintSystem* SetPrintSystem(CPrintSystem* system) {
  CPrintSystem* old = g_pInstalled;
  g_pInstalled = system;
  return old;
}
