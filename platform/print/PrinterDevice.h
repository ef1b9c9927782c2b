// A printer's device mode, capabilities and page metrics, built from what
// the print system says of it. Paper sizes, trays and media types of a
// printer's own lists have the ids 256 + their index in the list (Letter,
// Legal, A4 and A5 keep their standard paper ids); the keywords ride along in
// the device mode's driver-extra area.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "platform/print/DevMode.h"
#include "platform/print/PrintSystem.h"

// The printer's driver version: a 16-bit hash of its make and model and of
// its lists of media, media types and media sources, so that a changed
// printer no longer matches the device modes made for it.
WORD PrinterDriverVersion(const PrinterCapabilities& caps);

// The paper id of the printer's media entry at index.
short PaperIdOf(const PrinterCapabilities& caps, std::size_t index);

// The device mode of a printer, as the system's document properties call:
// - mode 0: returns the size of the printer's device mode;
// - DM_OUT_BUFFER: writes it into out (outSize bytes, at least that size):
//   the printer's defaults, with DM_IN_BUFFER the fields of `in` named in its
//   dmFields brought to values the printer supports, with DM_IN_PROMPT then
//   edited in the options dialog.
// Returns IDOK, IDCANCEL (the dialog was cancelled: out unchanged), or -1
// when the printer is unknown, out is too small or `in` is not a valid
// device mode.
LONG DocumentProperties(CPrintSystem& system, const char* device, DEVMODE* out, std::size_t outSize,
                        const DEVMODE* in, std::size_t inSize, DWORD mode);

// The options dialog behind DM_IN_PROMPT: edits dm and extra (already
// normalised) and returns TRUE for OK. Without a hook the printer's own
// dialog runs.
using DevModePromptHook = std::function<BOOL(const char* device, const PrinterCapabilities& caps,
                                             DEVMODE& dm, DEVMODE_CUPS& extra)>;
DevModePromptHook SetDevModePromptHook(DevModePromptHook hook);

// The system's device capabilities query: the number of entries of the
// list asked for, -1 when the printer is unknown or the list is not one of
// DC_PAPERS, DC_PAPERNAMES, DC_BINS, DC_BINNAMES, DC_MEDIATYPES and
// DC_MEDIATYPENAMES. With an output buffer of outputBytes bytes it also
// writes the entries: names of 64 (papers, media types) or 24 (bins)
// characters, NUL-padded; ids as WORDs (papers, bins) or DWORDs (media
// types). A buffer too small for the whole list gives -1 and is not written.
// A list of trays or media types without an "auto" entry of its own starts
// with "Automatic", id 0: the printer's own choice, where it names no
// default (an "auto" entry is that choice where there is one).
int DeviceCapabilities(CPrintSystem& system, const char* device, const char* port, WORD capability,
                       char* output, std::size_t outputBytes, const DEVMODE* devMode);

// What a printer device context of a device mode measures, in device pixels.
struct PrinterMetrics {
  int logPixelsX = 0;
  int logPixelsY = 0;
  int physicalWidth = 0;
  int physicalHeight = 0;
  int physicalOffsetX = 0;
  int physicalOffsetY = 0;
  int horzRes = 0;
  int vertRes = 0;
  CString media;  // keyword of the paper measured

  // HORZRES, VERTRES, LOGPIXELSX/Y, PHYSICALWIDTH/HEIGHT, PHYSICALOFFSETX/Y;
  // 0 for any other index.
  int GetDeviceCaps(int index) const;
};

// FALSE when the printer is unknown or the device mode is not valid.
BOOL GetPrinterMetrics(CPrintSystem& system, const char* device, const DEVMODE* devMode,
                       std::size_t devModeSize, PrinterMetrics& metrics);

// The print server's job options of a device mode: "media"; "media-col" with
// the paper's size and margins and the media source and type (when not the
// printer's default); for a PPD queue also the PPD's "InputSlot" and
// "MediaType"; "copies" and "orientation-requested". FALSE when the printer
// is unknown or the device mode is not valid.
BOOL GetJobOptions(CPrintSystem& system, const char* device, const DEVMODE* devMode, std::size_t devModeSize,
                   std::vector<std::pair<CString, CString>>& options);
