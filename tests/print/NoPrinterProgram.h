// The program's printing over a print system that offers no printer: its
// printer records find none, they are the print context while this lives,
// and the messages printing shows are kept in order.
#pragma once

#include <string>
#include <vector>

#include "print/PrintContext.h"
#include "print/PrintMessage.h"
#include "print/PrinterRecords.h"
#include "shell/Settings.h"
#include "tests/ProgramSession.h"
#include "tests/print/PrintTestSupport.h"

struct NoPrinterProgram {
  explicit NoPrinterProgram(CPrintSystem& system) : records(system) {
    records.AttachPrinterRecords(&settings, dir.Path(), {});
    records.InitPrinters();
    oldHook = SetPrintMessageHook([this](const CString& text, int, const CString&, BOOL) {
      messages.push_back(text.GetString());
      return 1;
    });
    PrintContext() = CPrintContext{nullptr, &settings, &records, nullptr};
  }
  ~NoPrinterProgram() {
    SetPrintMessageHook(oldHook);
    PrintContext() = old;
  }

  bool resources = (programtest::LoadProgramResources(), true);
  PrintTempDir dir;
  CSettings settings;
  CPrinterRecords records;
  const CPrintContext old = PrintContext();
  PrintMessageHook oldHook;
  std::vector<std::string> messages;
};
