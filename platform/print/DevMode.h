// The device mode and device names of a printer: byte layouts of our own,
// modelled on the 156-byte ANSI device mode, stored byte for byte in the
// printer records. The driver-extra area after the public fields holds the
// print server's keywords of the chosen media, media type and media source.
#pragma once

#include <cstddef>

#include "platform/gdi/GdiTypes.h"  // the GetDeviceCaps indices
#include "platform/strings/String.h"
#include "platform/system/Types.h"

constexpr int CCHDEVICENAME = 32;
constexpr int CCHFORMNAME = 32;

struct DEVMODE {
  BYTE dmDeviceName[CCHDEVICENAME];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;
  WORD dmDriverExtra;
  DWORD dmFields;
  short dmOrientation;
  short dmPaperSize;
  short dmPaperLength;  // tenths of a millimetre
  short dmPaperWidth;
  short dmScale;
  short dmCopies;
  short dmDefaultSource;
  short dmPrintQuality;  // dots per inch across
  short dmColor;
  short dmDuplex;
  short dmYResolution;
  short dmTTOption;
  short dmCollate;
  BYTE dmFormName[CCHFORMNAME];
  WORD dmLogPixels;
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  DWORD dmDisplayFlags;
  DWORD dmDisplayFrequency;
  DWORD dmICMMethod;
  DWORD dmICMIntent;
  DWORD dmMediaType;
  DWORD dmDitherType;
  DWORD dmReserved1;
  DWORD dmReserved2;
  DWORD dmPanningWidth;
  DWORD dmPanningHeight;
};
static_assert(sizeof(DEVMODE) == 156, "DEVMODE is a 156-byte record");
static_assert(offsetof(DEVMODE, dmCopies) == 54 && offsetof(DEVMODE, dmMediaType) == 132,
              "DEVMODE fields stand where stored records expect them");
using DEVMODEA = DEVMODE;
using LPDEVMODE = DEVMODE*;

// Our driver-extra area, right after the public fields.
constexpr int kCupsKeywordSize = 64;
struct DEVMODE_CUPS {
  char signature[4];  // "VCUP"
  DWORD version;      // 1
  char media[kCupsKeywordSize];        // e.g. "iso_a4_210x297mm"
  char mediaType[kCupsKeywordSize];    // e.g. "stationery"; "" for the printer's default
  char mediaSource[kCupsKeywordSize];  // e.g. "tray-1"; "" for the printer's default
};
static_assert(sizeof(DEVMODE_CUPS) == 200, "the driver-extra area is 200 bytes");

struct DEVNAMES {
  WORD wDriverOffset;
  WORD wDeviceOffset;
  WORD wOutputOffset;
  WORD wDefault;
};
static_assert(sizeof(DEVNAMES) == 8, "DEVNAMES is an 8-byte header");

constexpr WORD DM_SPECVERSION = 0x0401;

// dmFields bits.
constexpr DWORD DM_ORIENTATION = 0x00000001;
constexpr DWORD DM_PAPERSIZE = 0x00000002;
constexpr DWORD DM_PAPERLENGTH = 0x00000004;
constexpr DWORD DM_PAPERWIDTH = 0x00000008;
constexpr DWORD DM_SCALE = 0x00000010;
constexpr DWORD DM_COPIES = 0x00000100;
constexpr DWORD DM_DEFAULTSOURCE = 0x00000200;
constexpr DWORD DM_PRINTQUALITY = 0x00000400;
constexpr DWORD DM_COLOR = 0x00000800;
constexpr DWORD DM_DUPLEX = 0x00001000;
constexpr DWORD DM_YRESOLUTION = 0x00002000;
constexpr DWORD DM_TTOPTION = 0x00004000;
constexpr DWORD DM_COLLATE = 0x00008000;
constexpr DWORD DM_FORMNAME = 0x00010000;
constexpr DWORD DM_MEDIATYPE = 0x02000000;

constexpr short DMORIENT_PORTRAIT = 1;
constexpr short DMORIENT_LANDSCAPE = 2;

constexpr short DMPAPER_LETTER = 1;
constexpr short DMPAPER_LEGAL = 5;
constexpr short DMPAPER_A4 = 9;
constexpr short DMPAPER_A5 = 11;
// Paper sizes, trays and media types of a printer's own lists: 256 + index.
constexpr short DMPAPER_USER = 256;
constexpr short DMBIN_USER = 256;
constexpr DWORD DMMEDIA_USER = 256;

constexpr short DMCOLOR_MONOCHROME = 1;
constexpr short DMCOLOR_COLOR = 2;

// DocumentProperties modes.
constexpr DWORD DM_OUT_BUFFER = 2;
constexpr DWORD DM_IN_PROMPT = 4;
constexpr DWORD DM_IN_BUFFER = 8;

// DeviceCapabilities queries.
constexpr WORD DC_PAPERS = 2;
constexpr WORD DC_BINS = 6;
constexpr WORD DC_BINNAMES = 12;
constexpr WORD DC_PAPERNAMES = 16;
constexpr WORD DC_MEDIATYPENAMES = 34;
constexpr WORD DC_MEDIATYPES = 35;


// TRUE when the block holds a device mode whose own sizes fit it: at least
// the public fields, and dmSize + dmDriverExtra within the block.
BOOL IsValidDevMode(const void* block, std::size_t blockSize);
// TRUE when the block holds device names whose three offsets lie inside it,
// each naming a NUL-terminated string within the block.
BOOL IsValidDevNames(const void* block, std::size_t blockSize);
// Our driver-extra area of a device mode, or null when it has none.
const DEVMODE_CUPS* GetCupsExtra(const DEVMODE* dm, std::size_t blockSize);
DEVMODE_CUPS* GetCupsExtra(DEVMODE* dm, std::size_t blockSize);
// A keyword field of the driver-extra area: the text up to its first NUL;
// setting one that does not fit leaves the field empty.
CString KeywordOf(const char (&field)[kCupsKeywordSize]);
void SetKeyword(char (&field)[kCupsKeywordSize], const CString& keyword);
