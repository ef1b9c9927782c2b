// The CUPS print system loads from its module only when a process first asks
// for its print system; where no module loads, printing behaves as with a
// print service that cannot be reached. Each case runs a copy of this test
// program, placed in a folder of its own, as a child that runs only
// PrintModuleChild.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "print/PrintSetupDlg.h"
#include "tests/print/NoPrinterProgram.h"

namespace {

namespace fs = std::filesystem;

constexpr char kModule[] = "vinacle-cups.so";
constexpr char kCaseVariable[] = "VINACLE_PRINT_MODULE_CASE";

// The first file mapped into this process whose path holds the text, "" when none.
std::string Mapped(const std::string& part) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    const auto slash = line.find('/');
    if (slash != std::string::npos && line.find(part, slash) != std::string::npos) return line.substr(slash);
  }
  return std::string();
}

// Runs the command, its error output with its output; the exit status in status.
std::string RunCommand(const std::string& command, int& status) {
  std::string out;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  status = pclose(pipe);
  return out;
}

void ExpectUnreachable(CPrintSystem& system) {
  std::vector<PrinterEntry> printers{{"Vinacle_Disc", "ipp://localhost/printers/Vinacle_Disc"}};
  EXPECT_FALSE(system.EnumPrinters(printers));
  EXPECT_TRUE(printers.empty());
  EXPECT_EQ(system.GetDefaultPrinter(), "");
  EXPECT_FALSE(system.IsReachable());
  PrinterCapabilities caps;
  EXPECT_FALSE(system.GetCapabilities("Vinacle_Disc", caps));
  PrintJobResult result;
  EXPECT_FALSE(system.SubmitJob("Vinacle_Disc", "Vinacle", {'%', 'P', 'D', 'F'}, {}, result));
  EXPECT_EQ(result.state, PrintJobState::NoService);
}

// The program without a print system: the printer records find no printer,
// and printing says what it says when the print service is down.
void ExpectProgramOffline(CPrintSystem& system) {
  NoPrinterProgram program(system);
  EXPECT_EQ(program.records.m_bNoPrinter, 1);
  EXPECT_EQ(RunPrintSetup(nullptr, [](CPrintSetupDlg&) { return static_cast<INT_PTR>(IDOK); }), IDCANCEL);
  EXPECT_EQ(program.messages, std::vector<std::string>{"All printers are currently offline."});
}

}  // namespace

// The child's side; it runs only when a case of PrintModule starts it.
TEST(PrintModuleChild, AsksForThePrintSystem) {
  const char* expected = std::getenv(kCaseVariable);
  if (!expected) GTEST_SKIP() << "runs as the child of PrintModule";
  EXPECT_EQ(Mapped(kModule), "") << "loaded before the print system was asked for";
  CPrintSystem& system = GetPrintSystem();
  EXPECT_EQ(&GetPrintSystem(), &system);
  if (std::string(expected) == "cups") {
    EXPECT_NE(Mapped(kModule), "");
    std::vector<PrinterEntry> printers;
    if (std::getenv("CUPS_SERVER")) {
      EXPECT_TRUE(system.IsReachable());
      EXPECT_TRUE(system.EnumPrinters(printers));
      EXPECT_FALSE(printers.empty());
    }
    return;
  }
  ExpectUnreachable(system);
  ExpectProgramOffline(system);
}

TEST(PrintModule, LoadsWhereItLiesOrLeavesPrintingUnreachable) {
  const fs::path self = fs::read_symlink("/proc/self/exe");
  const fs::path module = self.parent_path().parent_path() / kModule;
  ASSERT_TRUE(fs::exists(module)) << module;
  const std::string library = Mapped("/libcups.so");
  ASSERT_NE(library, "");
  enum Place { kNone, kBeside, kAbove };
  struct Case {
    const char* name;
    Place place;
    std::string file;  // copied there; "" for a file that is no library
    const char* expected;
    const char* said;  // on the error output
  };
  const Case cases[] = {
      {"the module beside the program", kBeside, module.string(), "cups", ""},
      {"the module in the folder above", kAbove, module.string(), "cups", ""},
      {"no module", kNone, "", "unreachable", "printing is not available: vinacle-cups.so is not installed"},
      {"a file that is no library", kBeside, "", "unreachable", "printing is not available: "},
      {"a library that is not the module", kBeside, library, "unreachable", "VinacleCupsPrintSystem"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrintTempDir dir;
    const fs::path bin = fs::path(dir.Path().GetString()) / "bin";
    fs::create_directory(bin);
    fs::copy_file(self, bin / self.filename());
    if (c.place != kNone) {
      const fs::path target = (c.place == kBeside ? bin : bin.parent_path()) / kModule;
      if (c.file.empty())
        std::ofstream(target) << "not a library\n";
      else
        fs::copy_file(c.file, target);
    }
    int status = -1;
    const std::string out = RunCommand(std::string(kCaseVariable) + "=" + c.expected + " '" +
                                           (bin / self.filename()).string() + "' --gtest_filter=PrintModuleChild.*",
                                       status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
    EXPECT_NE(out.find(c.said), std::string::npos) << out;
    if (std::string(c.expected) == "cups") {
      EXPECT_EQ(out.find("printing is not available"), std::string::npos) << out;
    }
  }
}
