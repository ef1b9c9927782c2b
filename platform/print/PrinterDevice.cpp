/*
 * Turns a printer's capability lists into device modes, and device modes into pixel metrics and
 * job options. Resolve is the shared route: DocumentProperties, GetPrinterMetrics and
 * GetJobOptions go through it to ask the print system afresh, build defaults with FillDefaults and
 * lay a caller's validated mode over them with MergeIn. Paper, tray and media type are held twice,
 * as a numeric id and as a keyword in the extra record. Ids outside the standard papers follow
 * list positions, so they mean something only against the same lists; DeviceCapabilities reports
 * ids in that same numbering.
 */
#include "platform/print/PrinterDevice.h"

#include <algorithm>
#include <cstring>

#include "platform/print/DevModeDialog.h"
#include "platform/strings/Numbers.h"
#include "platform/system/MessageBox.h"

namespace {

// A function-local static is built on first use, so a hook can be installed even during static
// initialisation elsewhere.
DevModePromptHook& PromptHook() {
  static DevModePromptHook hook;
  return hook;
}

// A full device mode is the public record directly followed by the extra one; output buffers must
// hold both.
constexpr std::size_t kDevModeSize = sizeof(DEVMODE) + sizeof(DEVMODE_CUPS);
constexpr DWORD kAllFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES |
                             DM_DEFAULTSOURCE | DM_MEDIATYPE | DM_PRINTQUALITY | DM_YRESOLUTION | DM_COLOR;

// The prefix recognises any variant of a paper in a printer's list, while the full keyword and the
// size, in hundredths of a millimetre, serve when the printer lists none.
struct StandardPaper {
  short id;
  const char* prefix;
  const char* keyword;
  int width;
  int length;
};
constexpr StandardPaper kStandardPapers[] = {
    {DMPAPER_LETTER, "na_letter_", "na_letter_8.5x11in", 21590, 27940},
    {DMPAPER_LEGAL, "na_legal_", "na_legal_8.5x14in", 21590, 35560},
    {DMPAPER_A4, "iso_a4_", "iso_a4_210x297mm", 21000, 29700},
    {DMPAPER_A5, "iso_a5_", "iso_a5_148x210mm", 14800, 21000},
};

bool StartsWith(const CString& s, const char* prefix) {
  return std::strncmp(s.GetString(), prefix, std::strlen(prefix)) == 0;
}

// A standard paper's id goes to the first size of the list that is that
// paper; its other sizes (borderless, another margin) get ids of their own.
short PaperIdAt(const PrinterCapabilities& caps, std::size_t i) {
  for (const auto& p : kStandardPapers) {
    // With two "na_letter_" entries at rows 0 and 3, row 0 gets DMPAPER_LETTER and row 3 gets
    // DMPAPER_USER + 3. This keeps the standard id unique within the list.
    if (!StartsWith(caps.media[i].keyword, p.prefix)) continue;
    bool first = true;
    for (std::size_t j = 0; j < i && first; ++j)
      if (StartsWith(caps.media[j].keyword, p.prefix)) first = false;
    if (first) return p.id;
  }
  // DMPAPER_USER is 256, so the cap of 0x7EFF makes the largest id 0x7FFF, the top of a short.
  return static_cast<short>(DMPAPER_USER + std::min<std::size_t>(i, 0x7EFF));
}

// The paper of an id: the printer's own entry, or a standard size it does not
// list (full page, no margins).
bool PaperOfId(const PrinterCapabilities& caps, int id, PrinterMedia& out) {
  // Searching through PaperIdAt keeps this the exact inverse of the numbering. The printer's own
  // entries come first because they carry its real margins.
  for (std::size_t i = 0; i < caps.media.size(); ++i) {
    if (PaperIdAt(caps, i) == id) {
      out = caps.media[i];
      return true;
    }
  }
  for (const auto& p : kStandardPapers) {
    if (p.id == id) {
      out = PrinterMedia{p.keyword, p.keyword, p.width, p.length, 0, 0, 0, 0};
      return true;
    }
  }
  return false;
}

int IndexOf(const std::vector<PrinterChoice>& list, const CString& keyword) {
  // An empty keyword means that nothing was named, so it must not match a list entry.
  if (keyword.IsEmpty()) return -1;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].keyword == keyword) return static_cast<int>(i);
  return -1;
}

int MediaIndexOf(const PrinterCapabilities& caps, const CString& keyword) {
  if (keyword.IsEmpty()) return -1;
  for (std::size_t i = 0; i < caps.media.size(); ++i)
    if (caps.media[i].keyword == keyword) return static_cast<int>(i);
  return -1;
}

void SetPaper(DEVMODE& dm, DEVMODE_CUPS& x, short id, const PrinterMedia& paper) {
  dm.dmPaperSize = id;
  // The device mode counts in tenths of a millimetre: Letter's 21590 becomes 2159. The clamp keeps
  // oversized media within a short.
  dm.dmPaperWidth = static_cast<short>(std::clamp(paper.width / 10, 0, 32767));
  dm.dmPaperLength = static_cast<short>(std::clamp(paper.length / 10, 0, 32767));
  SetKeyword(x.media, paper.keyword);
}

// The id of a choice in its list: 256 + index, 0 for the printer's default.
template <class Id>
Id ChoiceId(const std::vector<PrinterChoice>& list, const CString& keyword) {
  // For the list auto, tray-1, disc, the keyword "tray-1" is at index 1 and gets id 257. Starting
  // at 256 keeps 0 free for the printer's default.
  int i = IndexOf(list, keyword);
  return i < 0 ? Id(0) : static_cast<Id>(256 + i);
}

// A printer that names no default choice chooses itself: its "auto" entry
// where it lists one, else no value at all (id 0), which the driver's lists
// offer as "Automatic".
CString AutomaticKeyword(const std::vector<PrinterChoice>& list) {
  return IndexOf(list, "auto") >= 0 ? CString("auto") : CString();
}
// An empty list offers no "Automatic" row either, since there is nothing to choose between.
bool ListsAutomatic(const std::vector<PrinterChoice>& list) { return !list.empty() && IndexOf(list, "auto") < 0; }

CString DefaultChoice(const std::vector<PrinterChoice>& list, const CString& keyword) {
  // A default that the printer names but does not list is dropped in favour of the automatic
  // choice.
  return IndexOf(list, keyword) >= 0 ? keyword : AutomaticKeyword(list);
}

void FillDefaults(const char* device, const PrinterCapabilities& caps, DEVMODE& dm, DEVMODE_CUPS& x) {
  // Zeroing first also clears padding, which matters because DocumentProperties copies both
  // records out as raw bytes. It leaves unset keywords empty too.
  std::memset(&dm, 0, sizeof dm);
  std::memset(&x, 0, sizeof x);
  std::memcpy(x.signature, "VCUP", 4);
  x.version = 1;
  // The name is cut to leave one byte, whose zero from the memset ends the string.
  std::size_t n = std::min<std::size_t>(std::strlen(device), CCHDEVICENAME - 1);
  std::memcpy(dm.dmDeviceName, device, n);
  dm.dmSpecVersion = DM_SPECVERSION;
  // A hash of the model and its lists, so a device mode carries a mark of the lists its ids were
  // numbered by.
  dm.dmDriverVersion = PrinterDriverVersion(caps);
  dm.dmSize = sizeof(DEVMODE);
  dm.dmDriverExtra = sizeof(DEVMODE_CUPS);
  dm.dmFields = kAllFields;
  dm.dmOrientation = caps.landscapeDefault ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  dm.dmScale = 100;
  dm.dmCopies = static_cast<short>(std::clamp(caps.copiesDefault, 1, 999));
  dm.dmPrintQuality = static_cast<short>(caps.xdpi);
  dm.dmYResolution = static_cast<short>(caps.ydpi);
  dm.dmColor = caps.color ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;

  // The paper is the printer's default if listed, else its first entry, else plain Letter without
  // margins.
  int mi = MediaIndexOf(caps, caps.mediaDefault);
  PrinterMedia paper;
  if (mi >= 0)
    SetPaper(dm, x, PaperIdAt(caps, static_cast<std::size_t>(mi)), caps.media[static_cast<std::size_t>(mi)]);
  else if (!caps.media.empty())
    SetPaper(dm, x, PaperIdAt(caps, 0), caps.media[0]);
  else if (PaperOfId(caps, DMPAPER_LETTER, paper))
    SetPaper(dm, x, DMPAPER_LETTER, paper);

  const CString source = DefaultChoice(caps.mediaSources, caps.mediaSourceDefault);
  dm.dmDefaultSource = ChoiceId<short>(caps.mediaSources, source);
  // Id 0 leaves the keyword empty, and GetJobOptions then names no tray. A list with "auto" at row
  // 0 gives id 256 and the keyword "auto" instead.
  if (dm.dmDefaultSource) SetKeyword(x.mediaSource, source);
  const CString type = DefaultChoice(caps.mediaTypes, caps.mediaTypeDefault);
  dm.dmMediaType = ChoiceId<DWORD>(caps.mediaTypes, type);
  if (dm.dmMediaType) SetKeyword(x.mediaType, type);
}

// A choice of a list by id (0: the printer's own choice), else by the keyword
// the device mode carries; FALSE leaves the default.
template <class Id>
bool PickChoice(const std::vector<PrinterChoice>& list, long id, const CString& keyword, Id& outId,
                char (&outKeyword)[kCupsKeywordSize]) {
  // Id 0 is a real request for the automatic choice, not a missing value, so it replaces whatever
  // default was filled in and succeeds.
  if (id == 0) {
    const CString automatic = AutomaticKeyword(list);
    outId = ChoiceId<Id>(list, automatic);
    SetKeyword(outKeyword, automatic);
    return true;
  }
  // Id 258 means row 2. Ids below 256 give a negative index and go on to the keyword search.
  long index = id - 256;
  if (index >= 0 && index < static_cast<long>(list.size())) {
    outId = static_cast<Id>(id);
    SetKeyword(outKeyword, list[static_cast<std::size_t>(index)].keyword);
    return true;
  }
  // The id is renumbered to the keyword's row in this printer's list, so a mode made for another
  // list still finds the same tray or type.
  int i = IndexOf(list, keyword);
  if (i < 0) return false;
  outId = static_cast<Id>(256 + i);
  SetKeyword(outKeyword, keyword);
  return true;
}

// Takes the fields of `in` named in its dmFields, as far as the printer
// supports them. The ids decide; the keywords of `in` are the fall-back for
// an id the printer does not know.
void MergeIn(const PrinterCapabilities& caps, const DEVMODE& in, const DEVMODE_CUPS* inExtra, DEVMODE& dm,
             DEVMODE_CUPS& x) {
  // dm and x must already hold the defaults, because a field that is absent or unsupported is
  // simply left alone. The requested resolution and the explicit paper width and length are not
  // taken over.
  CString media, mediaType, mediaSource;
  if (inExtra) {
    media = KeywordOf(inExtra->media);
    mediaType = KeywordOf(inExtra->mediaType);
    mediaSource = KeywordOf(inExtra->mediaSource);
  }
  if (in.dmFields & DM_ORIENTATION)
    if (in.dmOrientation == DMORIENT_PORTRAIT || in.dmOrientation == DMORIENT_LANDSCAPE)
      dm.dmOrientation = in.dmOrientation;
  if (in.dmFields & DM_COPIES) dm.dmCopies = static_cast<short>(std::clamp<int>(in.dmCopies, 1, 999));
  // Colour is accepted only from a printer that has it; monochrome is accepted from any.
  if (in.dmFields & DM_COLOR)
    if (in.dmColor == DMCOLOR_MONOCHROME || (in.dmColor == DMCOLOR_COLOR && caps.color)) dm.dmColor = in.dmColor;
  if (in.dmFields & DM_PAPERSIZE) {
    PrinterMedia paper;
    int mi = MediaIndexOf(caps, media);
    // A standard id passes even when the printer does not list that paper, with zero margins. The
    // keyword decides only for ids that are neither listed nor standard.
    if (PaperOfId(caps, in.dmPaperSize, paper))
      SetPaper(dm, x, in.dmPaperSize, paper);
    else if (mi >= 0)
      SetPaper(dm, x, PaperIdAt(caps, static_cast<std::size_t>(mi)), caps.media[static_cast<std::size_t>(mi)]);
  }
  if (in.dmFields & DM_DEFAULTSOURCE)
    PickChoice(caps.mediaSources, in.dmDefaultSource, mediaSource, dm.dmDefaultSource, x.mediaSource);
  if (in.dmFields & DM_MEDIATYPE)
    PickChoice(caps.mediaTypes, static_cast<long>(in.dmMediaType), mediaType, dm.dmMediaType, x.mediaType);
}

// The normalised device mode of a printer, with `in` merged when given.
bool Resolve(CPrintSystem& system, const char* device, const DEVMODE* in, std::size_t inSize,
             PrinterCapabilities& caps, DEVMODE& dm, DEVMODE_CUPS& x) {
  // Capabilities are fetched before the mode is looked at, so an unknown printer fails even
  // without an input mode.
  if (!device || !*device || !system.GetCapabilities(device, caps)) return false;
  FillDefaults(device, caps, dm, x);
  if (in) {
    // Validation must come before MergeIn and GetCupsExtra read the caller's bytes.
    if (!IsValidDevMode(in, inSize)) return false;
    MergeIn(caps, *in, GetCupsExtra(in, inSize), dm, x);
  }
  return true;
}

// An inch is 2540 hundredths of a millimetre. A4's 21000 at 300 dpi gives 2480.3, cut to 2480; the
// long long parameter keeps the product from overflowing an int.
int Pixels(long long hundredthsOfMm, int dpi) { return static_cast<int>(hundredthsOfMm * dpi / 2540); }

}  // namespace

short PaperIdOf(const PrinterCapabilities& caps, std::size_t index) {
  // Gives 0 for an index past the list, which no listed paper uses.
  return index < caps.media.size() ? PaperIdAt(caps, index) : 0;
}

WORD PrinterDriverVersion(const PrinterCapabilities& caps) {
  // This is the 32-bit FNV-1a hash, fed with the model name and the keywords in list order, so
  // reordering a list changes the version as well.
  std::uint32_t h = 2166136261u;
  auto add = [&h](const CString& s) {
    for (int i = 0; i < s.GetLength(); ++i) {
      h ^= static_cast<BYTE>(s.GetString()[i]);
      h *= 16777619u;
    }
    // A separator after each string keeps "ab", "c" from hashing like "a", "bc".
    h ^= 0xFF;
    h *= 16777619u;
  };
  add(caps.makeAndModel);
  for (const auto& m : caps.media) add(m.keyword);
  // The group names make a keyword count differently as a media type than as a source.
  add("|types");
  for (const auto& c : caps.mediaTypes) add(c.keyword);
  add("|sources");
  for (const auto& c : caps.mediaSources) add(c.keyword);
  // Folding the upper half into the lower lets all 32 bits influence the 16-bit result.
  return static_cast<WORD>((h ^ (h >> 16)) & 0xFFFF);
}

DevModePromptHook SetDevModePromptHook(DevModePromptHook hook) {
  // The previous hook is handed back so that the caller can restore it later.
  DevModePromptHook old = std::move(PromptHook());
  PromptHook() = std::move(hook);
  return old;
}

LONG DocumentProperties(CPrintSystem& system, const char* device, DEVMODE* out, std::size_t outSize,
                        const DEVMODE* in, std::size_t inSize, DWORD mode) {
  PrinterCapabilities caps;
  DEVMODE dm;
  DEVMODE_CUPS x;
  if (!Resolve(system, device, (mode & DM_IN_BUFFER) ? in : nullptr, inSize, caps, dm, x)) return -1;
  // Mode 0 is the size query: callers allocate this many bytes and call again with DM_OUT_BUFFER.
  if (mode == 0) return static_cast<LONG>(kDevModeSize);
  if (!(mode & DM_OUT_BUFFER)) return IDOK;
  // Checked before the prompt, so nobody fills in a dialog whose result has no room to go to.
  if (!out || outSize < kDevModeSize) return -1;
  if (mode & DM_IN_PROMPT) {
    BOOL ok = PromptHook() ? PromptHook()(device, caps, dm, x) : RunDevModeDialog(device, caps, dm, x);
    // Cancelling leaves the caller's buffer untouched.
    if (!ok) return IDCANCEL;
    // What the dialog chose, brought to values the printer supports.
    DEVMODE chosen = dm;
    DEVMODE_CUPS chosenExtra = x;
    // Starting again from the defaults means a prompt cannot leave unsupported values behind: 5000
    // copies, for example, come back as 999.
    FillDefaults(device, caps, dm, x);
    MergeIn(caps, chosen, &chosenExtra, dm, x);
  }
  auto* bytes = reinterpret_cast<BYTE*>(out);
  std::memcpy(bytes, &dm, sizeof dm);
  std::memcpy(bytes + sizeof dm, &x, sizeof x);
  return IDOK;
}

int DeviceCapabilities(CPrintSystem& system, const char* device, const char*, WORD capability, char* output,
                       std::size_t outputBytes, const DEVMODE*) {
  PrinterCapabilities caps;
  if (!device || !*device || !system.GetCapabilities(device, caps)) return -1;
  std::size_t count = 0, width = 0;
  // Trays and media types start with the printer's own choice when they
  // list no "auto" of their own.
  std::size_t automatic = 0;
  switch (capability) {
    case DC_PAPERS: count = caps.media.size(); width = sizeof(WORD); break;
    case DC_PAPERNAMES: count = caps.media.size(); width = 64; break;
    case DC_BINS:
    case DC_BINNAMES:
      // One extra row for "Automatic" shifts the printer's own entries down by one.
      automatic = ListsAutomatic(caps.mediaSources) ? 1 : 0;
      count = caps.mediaSources.size() + automatic;
      width = capability == DC_BINS ? sizeof(WORD) : 24;
      break;
    case DC_MEDIATYPES:
    case DC_MEDIATYPENAMES:
      automatic = ListsAutomatic(caps.mediaTypes) ? 1 : 0;
      count = caps.mediaTypes.size() + automatic;
      width = capability == DC_MEDIATYPES ? sizeof(DWORD) : 64;
      break;
    default: return -1;
  }
  // A null output asks for the number of entries, from which the caller sizes its buffer.
  if (!output) return static_cast<int>(count);
  if (count * width > outputBytes) return -1;
  // The zeros end the names and also supply id 0 for the "Automatic" row.
  std::memset(output, 0, count * width);
  if (automatic && (capability == DC_BINNAMES || capability == DC_MEDIATYPENAMES))
    std::memcpy(output, "Automatic", 9);  // its id stays 0
  // Three media types without an "auto" give a count of 4: row 0 stays automatic, and rows 1 to 3
  // take entries 0 to 2. The ids use i, not the row, so they agree with ChoiceId.
  for (std::size_t i = 0; i + automatic < count; ++i) {
    char* slot = output + (i + automatic) * width;
    auto putName = [&](const CString& name) {
      // At most width - 1 characters are copied, so a 24-byte tray name keeps 23 and its closing
      // zero.
      std::memcpy(slot, name.GetString(), std::min<std::size_t>(name.GetLength(), width - 1));
    };
    switch (capability) {
      case DC_PAPERS: {
        WORD id = static_cast<WORD>(PaperIdAt(caps, i));
        std::memcpy(slot, &id, sizeof id);
        break;
      }
      case DC_PAPERNAMES: putName(caps.media[i].text); break;
      case DC_BINS: {
        WORD id = static_cast<WORD>(DMBIN_USER + i);
        std::memcpy(slot, &id, sizeof id);
        break;
      }
      case DC_BINNAMES: putName(caps.mediaSources[i].text); break;
      case DC_MEDIATYPES: {
        DWORD id = static_cast<DWORD>(DMMEDIA_USER + i);
        std::memcpy(slot, &id, sizeof id);
        break;
      }
      case DC_MEDIATYPENAMES: putName(caps.mediaTypes[i].text); break;
    }
  }
  return static_cast<int>(count);
}

int PrinterMetrics::GetDeviceCaps(int index) const {
  switch (index) {
    case HORZRES: return horzRes;
    case VERTRES: return vertRes;
    case LOGPIXELSX: return logPixelsX;
    case LOGPIXELSY: return logPixelsY;
    case PHYSICALWIDTH: return physicalWidth;
    case PHYSICALHEIGHT: return physicalHeight;
    case PHYSICALOFFSETX: return physicalOffsetX;
    case PHYSICALOFFSETY: return physicalOffsetY;
    default: return 0;
  }
}

BOOL GetPrinterMetrics(CPrintSystem& system, const char* device, const DEVMODE* devMode, std::size_t devModeSize,
                       PrinterMetrics& metrics) {
  PrinterCapabilities caps;
  DEVMODE dm;
  DEVMODE_CUPS x;
  if (!devMode || !Resolve(system, device, devMode, devModeSize, caps, dm, x)) return FALSE;
  PrinterMedia paper;
  // The keyword names one exact entry, margins included, so it goes before the id. Letter without
  // margins is the last resort.
  int mi = MediaIndexOf(caps, KeywordOf(x.media));
  if (mi >= 0)
    paper = caps.media[static_cast<std::size_t>(mi)];
  else if (!PaperOfId(caps, dm.dmPaperSize, paper))
    PaperOfId(caps, DMPAPER_LETTER, paper);
  int xdpi = dm.dmPrintQuality > 0 ? dm.dmPrintQuality : caps.xdpi;
  int ydpi = dm.dmYResolution > 0 ? dm.dmYResolution : caps.ydpi;
  PrinterMetrics m;
  m.logPixelsX = xdpi;
  m.logPixelsY = ydpi;
  m.media = paper.keyword;
  // Letter with 635 margins at 300 dpi measures 3300 x 2550 in landscape, offset by 75 each way,
  // with 3150 x 2400 printable.
  if (dm.dmOrientation == DMORIENT_LANDSCAPE) {
    // The page turned a quarter to the left: its bottom edge becomes the left.
    m.physicalWidth = Pixels(paper.length, xdpi);
    m.physicalHeight = Pixels(paper.width, ydpi);
    m.physicalOffsetX = Pixels(paper.bottom, xdpi);
    m.physicalOffsetY = Pixels(paper.left, ydpi);
    m.horzRes = Pixels(paper.length - paper.top - paper.bottom, xdpi);
    m.vertRes = Pixels(paper.width - paper.left - paper.right, ydpi);
  } else {
    m.physicalWidth = Pixels(paper.width, xdpi);
    m.physicalHeight = Pixels(paper.length, ydpi);
    m.physicalOffsetX = Pixels(paper.left, xdpi);
    m.physicalOffsetY = Pixels(paper.top, ydpi);
    m.horzRes = Pixels(paper.width - paper.left - paper.right, xdpi);
    m.vertRes = Pixels(paper.length - paper.top - paper.bottom, ydpi);
  }
  // Written only on success, so a failed call leaves the caller's metrics as they were.
  metrics = m;
  return TRUE;
}

BOOL GetJobOptions(CPrintSystem& system, const char* device, const DEVMODE* devMode, std::size_t devModeSize,
                   std::vector<std::pair<CString, CString>>& options) {
  PrinterCapabilities caps;
  DEVMODE dm;
  DEVMODE_CUPS x;
  if (!devMode || !Resolve(system, device, devMode, devModeSize, caps, dm, x)) return FALSE;
  // Cleared only after Resolve succeeds; on failure the caller's options stay as they were.
  options.clear();
  PrinterMedia paper;
  const int mi = MediaIndexOf(caps, KeywordOf(x.media));
  bool sized = mi >= 0;
  if (sized)
    paper = caps.media[static_cast<std::size_t>(mi)];
  else
    sized = PaperOfId(caps, dm.dmPaperSize, paper);
  // An index of -1 means that the mode names no such choice, and the job then says nothing about
  // it.
  const int source = IndexOf(caps.mediaSources, KeywordOf(x.mediaSource));
  const int type = IndexOf(caps.mediaTypes, KeywordOf(x.mediaType));
  if (x.media[0]) options.emplace_back("media", KeywordOf(x.media));
  // The print server passes the tray and the media type on only inside
  // media-col, and to a PPD queue's driver as the PPD's own options.
  CString col;
  // Capabilities and media-col both count in hundredths of a millimetre, so Letter goes out
  // unconverted as 21590 by 27940.
  if (sized)
    col += FormatC("media-size={x-dimension=%d y-dimension=%d} media-bottom-margin=%d media-left-margin=%d "
                   "media-right-margin=%d media-top-margin=%d",
                   paper.width, paper.length, paper.bottom, paper.left, paper.right, paper.top);
  // The leading space separates members and is left out when this is the first one.
  if (source >= 0) col += (col.IsEmpty() ? "media-source=" : " media-source=") + KeywordOf(x.mediaSource);
  if (type >= 0) col += (col.IsEmpty() ? "media-type=" : " media-type=") + KeywordOf(x.mediaType);
  if (!col.IsEmpty()) options.emplace_back("media-col", "{" + col + "}");
  // A queue without a PPD has an empty ppdChoice, and the option is then omitted.
  if (source >= 0 && !caps.mediaSources[static_cast<std::size_t>(source)].ppdChoice.IsEmpty())
    options.emplace_back("InputSlot", caps.mediaSources[static_cast<std::size_t>(source)].ppdChoice);
  if (type >= 0 && !caps.mediaTypes[static_cast<std::size_t>(type)].ppdChoice.IsEmpty())
    options.emplace_back("MediaType", caps.mediaTypes[static_cast<std::size_t>(type)].ppdChoice);
  options.emplace_back("copies", FormatC("%d", dm.dmCopies));
  // 4 is landscape and 3 portrait; CPrinterDC replaces this value because its pages are already
  // turned.
  options.emplace_back("orientation-requested", dm.dmOrientation == DMORIENT_LANDSCAPE ? "4" : "3");
  return TRUE;
}
