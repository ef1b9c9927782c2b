// The printer's options dialog behind the device-mode prompt: paper size,
// media type, paper source, copies and orientation, from the printer's own
// lists. Its choices go back into the device mode as ids and keywords.
#pragma once

#include <memory>

#include "platform/print/DevMode.h"
#include "platform/print/PrintSystem.h"

class CDevModeDialog {
 public:
  CDevModeDialog(const char* device, const PrinterCapabilities& caps, const DEVMODE& dm, const DEVMODE_CUPS& extra);
  ~CDevModeDialog();
  CDevModeDialog(const CDevModeDialog&) = delete;
  CDevModeDialog& operator=(const CDevModeDialog&) = delete;

  // Runs the dialog modally over the active window; TRUE for OK.
  BOOL DoModal();
  // Writes the choices into the device mode.
  void Apply(DEVMODE& dm, DEVMODE_CUPS& extra) const;

  // The choices, for tests: list rows (type and source as the driver's
  // lists: "Automatic" first where the printer lists no "auto" of its own),
  // copies, landscape.
  struct Choices {
    int paper = -1;
    int mediaType = 0;
    int mediaSource = 0;
    int copies = 1;
    bool landscape = false;
  };
  Choices GetChoices() const;
  void SetChoices(const Choices& choices);

 private:
  struct Impl;
  std::unique_ptr<Impl> m;
};

// The prompt of the device-mode call when no other is installed: the dialog
// above, when the program runs with its windows; else cancelled.
BOOL RunDevModeDialog(const char* device, const PrinterCapabilities& caps, DEVMODE& dm, DEVMODE_CUPS& extra);
