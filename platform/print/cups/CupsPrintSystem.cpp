// The print system over libcups: destinations, their defaults and supported
// values, the media sizes with their margins. Built into the CUPS module.
#include <cups/cups.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/print/cups/CupsModule.h"
#include "platform/print/cups/CupsPpd.h"

namespace {

CString FromCups(const char* text) { return text ? CString::FromUtf8(text) : CString(); }

// Carries the array's length because cupsFreeDests needs it to free the names and options of each
// destination.
struct DestsDeleter {
  int count;
  void operator()(cups_dest_t* dests) const { cupsFreeDests(count, dests); }
};

// For the single destination that cupsGetNamedDest returns, freed as an array of one.
struct DestDeleter {
  void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
struct InfoDeleter {
  void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};
struct HttpDeleter {
  void operator()(http_t* http) const { httpClose(http); }
};

// How long a connection to a printer's server may take to open.
constexpr int kConnectTimeoutMs = 5000;

// Builds the name that SplitName takes apart again, so a printer listed by EnumPrinters can be
// handed back to SubmitJob or GetCapabilities.
CString DestName(const cups_dest_t& dest) {
  CString name = FromCups(dest.name);
  if (dest.instance && *dest.instance) name += CString("/") + FromCups(dest.instance);
  return name;
}

// "queue/instance" split into its two parts (as UTF-8).
void SplitName(const char* printer, std::string& queue, std::string& instance) {
  // "office/draft" gives queue "office" and instance "draft". Without a slash, find returns npos,
  // substr takes the whole name as the queue, and the instance is empty.
  std::string utf8 = CString(printer).ToUtf8();
  auto slash = utf8.find('/');
  queue = utf8.substr(0, slash);
  instance = slash == std::string::npos ? std::string() : utf8.substr(slash + 1);
}

// The name a queue gives a media type or source: its PPD's text, else the
// print server's localisation, else the PPD's name for it.
CString ChoiceText(const char* keyword, const char* localized, const PpdChoice* ppd) {
  if (ppd && !ppd->text.empty()) return FromCups(ppd->text.c_str());
  // A localisation equal to the keyword says nothing new, so it counts as none and the PPD's name
  // gets its turn.
  if (localized && *localized && std::strcmp(localized, keyword) != 0) return FromCups(localized);
  return FromCups(ppd ? ppd->name.c_str() : keyword);
}

// Appends the option's supported values to out, which stays as it was when the destination does
// not list the option. PPD entries are paired with keywords purely by position, so they are used
// only when both lists have the same length; otherwise a name could land on the wrong keyword.
void ReadChoices(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, const char* option,
                 const std::vector<PpdChoice>& ppdChoices, std::vector<PrinterChoice>& out) {
  ipp_attribute_t* attr = cupsFindDestSupported(http, dest, info, option);
  if (!attr) return;
  int count = ippGetCount(attr);
  // The print server lists a PPD's choices in the PPD's order.
  const bool fromPpd = static_cast<int>(ppdChoices.size()) == count;
  for (int i = 0; i < count; ++i) {
    const char* keyword = ippGetString(attr, i, nullptr);
    // Skipping an entry does not shift the pairing, since the PPD's list is indexed by i and not
    // by the size of out.
    if (!keyword || !*keyword) continue;
    const PpdChoice* ppd = fromPpd ? &ppdChoices[static_cast<std::size_t>(i)] : nullptr;
    out.push_back({FromCups(keyword), ChoiceText(keyword, cupsLocalizeDestValue(http, dest, info, option, keyword), ppd),
                   ppd ? FromCups(ppd->name.c_str()) : CString()});
  }
}

// The slack absorbs the PPD's rounding to whole points: an A4 page of 595 points comes out as
// 20990, against 21000 from the print server.
bool Near(int a, int b) { return std::abs(a - b) <= 30; }  // 0.3 mm

// The PPD's page of a size: the one with its margins, else one as large.
const PpdSize* PpdSizeOf(const QueuePpd& ppd, const cups_size_t& size) {
  const PpdSize* asLarge = nullptr;
  for (const auto& s : ppd.sizes) {
    if (!Near(s.width, size.width) || !Near(s.length, size.length)) continue;
    if (Near(s.left, size.left) && Near(s.bottom, size.bottom) && Near(s.right, size.right) && Near(s.top, size.top))
      return &s;
    // Remembers the first page of the right size but keeps looking, because a later one may match
    // the margins too, as with bordered and borderless variants of one paper.
    if (!asLarge) asLarge = &s;
  }
  return asLarge;
}

// A paper's name: its PPD's text, else the name of a standard size ("Letter",
// "A4"), else the print server's localisation (a custom size's dimensions).
CString MediaText(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, cups_size_t& size, const PpdSize* ppd) {
  if (ppd && !ppd->choice.text.empty()) return FromCups(ppd->choice.text.c_str());
  // Only an exact match with a PWG name that also has a PPD name counts: "na_letter_8.5x11in"
  // gives "Letter". The "custom_" test keeps names that merely describe their dimensions out of
  // this branch.
  if (pwg_media_t* pwg = pwgMediaForPWG(size.media);
      pwg && pwg->ppd && pwg->pwg && !std::strcmp(pwg->pwg, size.media) && std::strncmp(size.media, "custom_", 7) != 0)
    return FromCups(pwg->ppd);
  const char* text = cupsLocalizeDestMedia(http, dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &size);
  return FromCups(text && *text ? text : size.media);
}

// The keyword of a paper named by its keyword, by a name the print server
// knows, by its PPD name, or by the PWG, legacy or PPD name of a standard
// size (as lp takes them); "" when none of the printer's papers is meant.
CString MediaKeywordOf(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, const std::vector<PrinterMedia>& media,
                       const std::vector<const PpdSize*>& ppdSizes, const std::string& name) {
  // Tests whether a keyword is in the printer's own media list. The names that libcups resolves
  // below must pass it, so that a returned keyword can be found again in that list.
  auto listed = [&](const char* keyword) {
    return std::any_of(media.begin(), media.end(), [&](const PrinterMedia& m) { return m.keyword == keyword; });
  };
  if (name.empty()) return CString();
  // The exact keyword goes first: it needs no lookup and cannot be mistaken for another paper of
  // the same size.
  if (listed(name.c_str())) return FromCups(name.c_str());
  cups_size_t size;
  std::memset(&size, 0, sizeof size);
  if (cupsGetDestMediaByName(http, dest, info, name.c_str(), CUPS_MEDIA_FLAGS_DEFAULT, &size)) {
    size.media[sizeof size.media - 1] = '\0';
    if (listed(size.media)) return FromCups(size.media);
  }
  // ppdSizes runs parallel to media, with null where no PPD page fits, so the index of a matching
  // PPD name is also the index of the paper. Case is ignored, so "a4" finds "A4".
  for (std::size_t i = 0; i < media.size() && i < ppdSizes.size(); ++i)
    if (ppdSizes[i] && !strcasecmp(ppdSizes[i]->choice.name.c_str(), name.c_str())) return media[i].keyword;
  // From here the name is turned into dimensions: "Letter" is found by its PPD name and gives
  // 21590 by 27940. The printer is then asked for a paper of that size.
  pwg_media_t* pwg = pwgMediaForPWG(name.c_str());
  if (!pwg) pwg = pwgMediaForLegacy(name.c_str());
  if (!pwg) pwg = pwgMediaForPPD(name.c_str());
  if (!pwg) return CString();
  std::memset(&size, 0, sizeof size);
  if (cupsGetDestMediaBySize(http, dest, info, pwg->width, pwg->length, CUPS_MEDIA_FLAGS_DEFAULT, &size)) {
    size.media[sizeof size.media - 1] = '\0';
    if (listed(size.media)) return FromCups(size.media);
  }
  // Last resort: the first listed paper whose width and length both lie within 0.3 mm. The sides
  // are not swapped, so a rotated paper does not match.
  for (const auto& m : media)
    if (Near(m.width, pwg->width) && Near(m.length, pwg->length)) return m.keyword;
  return CString();
}

// The destination's own option (the user's lpoptions, an instance's), "" when
// it sets none.
CString DestOption(const cups_dest_t* dest, const char* option) {
  const char* value = cupsGetOption(option, dest->num_options, dest->options);
  return value && *value ? FromCups(value) : CString();
}

// The user's own setting wins over the print server's default. The server's value is read only
// when its tag marks it as a keyword or a name; a default of another type, such as a collection,
// gives "".
CString DefaultKeyword(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, const char* option) {
  CString own = DestOption(dest, option);
  if (!own.IsEmpty()) return own;
  ipp_attribute_t* attr = cupsFindDestDefault(http, dest, info, option);
  if (!attr) return CString();
  ipp_tag_t tag = ippGetValueTag(attr);
  if (tag != IPP_TAG_KEYWORD && tag != IPP_TAG_NAME && tag != IPP_TAG_NAMELANG) return CString();
  return FromCups(ippGetString(attr, 0, nullptr));
}

// The keyword of a default paper the user named another way ("Letter",
// "a4", a PPD name), alone or in a list with a media type or source
// ("A4,Glossy"); "" when none of the printer's papers is meant.
CString DefaultMediaKeyword(http_t* http, cups_dest_t* dest, cups_dinfo_t* info,
                            const std::vector<PrinterMedia>& media, const std::vector<const PpdSize*>& ppdSizes,
                            const CString& named) {
  const std::string names = named.ToUtf8();
  CString found;
  for (std::size_t start = 0; found.IsEmpty() && start < names.size();) {
    // The min turns npos into the end of the text. Without it, comma + 1 would wrap round to 0 and
    // a list with no match would be searched for ever. For "A4,Glossy" the parts are 0 to 2 and 3
    // to 9; "Glossy" is tried only if "A4" is not found.
    const std::size_t comma = std::min(names.find(',', start), names.size());
    found = MediaKeywordOf(http, dest, info, media, ppdSizes, names.substr(start, comma - start));
    start = comma + 1;
  }
  return found;
}

// Keeps no state of its own between calls: each method asks libcups afresh and releases what it
// got through the deleters above, on early returns too.
class CCupsPrintSystem : public CPrintSystem {
 public:
  BOOL EnumPrinters(std::vector<PrinterEntry>& printers) override {
    printers.clear();
    cups_dest_t* raw = nullptr;
    int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &raw);
    std::unique_ptr<cups_dest_t, DestsDeleter> dests(raw, DestsDeleter{count});
    // An empty list is a success only if libcups reports no error; otherwise a server that failed
    // to answer would look like one without printers.
    if (count <= 0) return count == 0 && cupsLastError() < IPP_STATUS_REDIRECTION_OTHER_SITE;
    for (int i = 0; i < count; ++i) {
      const cups_dest_t& d = raw[i];
      const char* port = cupsGetOption("device-uri", d.num_options, d.options);
      // The port falls back to the printer's URI when the destination has no device URI, and is
      // empty when it has neither.
      if (!port) port = cupsGetOption("printer-uri-supported", d.num_options, d.options);
      printers.push_back({DestName(d), FromCups(port)});
    }
    return TRUE;
  }

  // Only opens and closes a connection to the configured server, without sending a request, and
  // waits at most kConnectTimeoutMs for it. SubmitJob uses it to tell a dead service from a
  // printer that cannot be reached.
  BOOL IsReachable() override {
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectTimeoutMs,
                                nullptr);
    if (!http) return FALSE;
    httpClose(http);
    return TRUE;
  }

  CString GetDefaultPrinter() override {
    cups_dest_t* raw = nullptr;
    int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &raw);
    std::unique_ptr<cups_dest_t, DestsDeleter> dests(raw, DestsDeleter{count});
    // The default may be an instance, so the full "queue/instance" name is returned; "" means that
    // no destination is marked as default.
    for (int i = 0; i < count; ++i)
      if (raw[i].is_default) return DestName(raw[i]);
    return CString();
  }

  // Sends the PDF as a job of one document: find the destination, connect to it, create the job,
  // start the document, write the data, finish. Each step needs the one before it. A failure after
  // the job was created also cancels it, so that no incomplete job stays in the queue.
  BOOL SubmitJob(const char* printer, const char* title, const std::vector<BYTE>& pdf,
                 const PrintJobOptions& options, PrintJobResult& result) override {
    result = PrintJobResult();
    std::string queue, instance;
    SplitName(printer, queue, instance);
    if (queue.empty()) {
      result.state = PrintJobState::NoPrinter;
      return FALSE;
    }
    std::unique_ptr<cups_dest_t, DestDeleter> dest(
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), instance.empty() ? nullptr : instance.c_str()));
    if (!dest) {
      // No destination and no error status means that the lookup worked but the name is unknown,
      // which is treated like "not found".
      result.state = cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND || cupsLastError() < IPP_STATUS_REDIRECTION_OTHER_SITE
                         ? PrintJobState::NoPrinter
                     : cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE ? PrintJobState::NoService
                                                                                : PrintJobState::Failed;
      result.message = FromCups(cupsLastErrorString());
      return FALSE;
    }
    const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
    // Read before the job is sent and used only at the end: a stopped queue does not prevent the
    // submission, it turns the result from Accepted into Held.
    const bool stopped = state && std::atoi(state) == IPP_PSTATE_STOPPED;
    std::unique_ptr<http_t, HttpDeleter> http(cupsConnectDest(dest.get(), CUPS_DEST_FLAGS_NONE, kConnectTimeoutMs,
                                                              nullptr, nullptr, 0, nullptr, nullptr));
    if (!http) {
      // IsReachable tries the configured server, which need not be the one this destination
      // connects to. If it answers, the trouble lies with this printer and the state is Failed,
      // not NoService.
      result.state = IsReachable() ? PrintJobState::Failed : PrintJobState::NoService;
      result.message = FromCups(cupsLastErrorString());
      return FALSE;
    }
    // A server that stops answering ends the job instead of blocking.
    httpSetTimeout(http.get(), 15.0, [](http_t*, void*) { return 0; }, nullptr);
    std::unique_ptr<cups_dinfo_t, InfoDeleter> info(cupsCopyDestInfo(http.get(), dest.get()));
    cups_option_t* opts = nullptr;
    int count = 0;
    for (const auto& [name, value] : options)
      count = cupsAddOption(name.ToUtf8().c_str(), value.ToUtf8().c_str(), count, &opts);
    const std::string jobTitle = CString(title ? title : "").ToUtf8();
    int jobId = 0;
    ipp_status_t status = cupsCreateDestJob(http.get(), dest.get(), info.get(), &jobId, jobTitle.c_str(), count, opts);
    // The options are no longer needed once the job is created, and freeing them here covers the
    // failure returns below as well.
    cupsFreeOptions(count, opts);
    // The server's reason is kept before cancelling the job, which has a
    // status of its own.
    auto fail = [&](ipp_status_t st, bool cancel) {
      result.state = st == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS ? PrintJobState::Refused
                     : st == IPP_STATUS_ERROR_NOT_FOUND        ? PrintJobState::NoPrinter
                                                               : PrintJobState::Failed;
      result.message = FromCups(cupsLastErrorString());
      if (cancel) cupsCancelDestJob(http.get(), dest.get(), jobId);
      return FALSE;
    };
    // Statuses up to "conflicting" are successes in which the server may have replaced or ignored
    // some options. There is no job to cancel at this point, hence false.
    if (status > IPP_STATUS_OK_CONFLICTING || jobId <= 0) return fail(status, false);
    // The final 1 marks this as the job's last document, so the server need not wait for more.
    // HTTP_STATUS_CONTINUE means that it is ready for the data.
    if (cupsStartDestDocument(http.get(), dest.get(), info.get(), jobId, jobTitle.c_str(), CUPS_FORMAT_PDF, 0,
                              nullptr, 1) != HTTP_STATUS_CONTINUE)
      return fail(cupsLastError(), true);
    std::size_t sent = 0;
    bool written = true;
    while (sent < pdf.size() && written) {
      // Pieces of at most 256 KiB: 600000 bytes go out as 262144, 262144 and 75712. The loop ends
      // at the first piece that fails.
      const std::size_t n = std::min<std::size_t>(pdf.size() - sent, 256 * 1024);
      written = cupsWriteRequestData(http.get(), reinterpret_cast<const char*>(pdf.data() + sent), n) ==
                HTTP_STATUS_CONTINUE;
      sent += n;
    }
    // Called after a failed write too, so that the request is ended before fail sends the
    // cancellation over the same connection.
    status = cupsFinishDestDocument(http.get(), dest.get(), info.get());
    if (!written || status > IPP_STATUS_OK_CONFLICTING) return fail(written ? status : cupsLastError(), true);
    result.state = stopped ? PrintJobState::Held : PrintJobState::Accepted;
    result.jobId = jobId;
    return TRUE;
  }

  // Collects everything in a local object and moves it to caps at the end, so a FALSE return
  // leaves the caller's object unchanged.
  BOOL GetCapabilities(const char* printer, PrinterCapabilities& caps) override {
    std::string queue, instance;
    SplitName(printer, queue, instance);
    if (queue.empty()) return FALSE;
    std::unique_ptr<cups_dest_t, DestDeleter> dest(
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), instance.empty() ? nullptr : instance.c_str()));
    if (!dest) return FALSE;
    // Names are localised through a connection to the destination's server;
    // without one they stay keywords.
    std::unique_ptr<http_t, HttpDeleter> connection(cupsConnectDest(
        dest.get(), CUPS_DEST_FLAGS_NONE, kConnectTimeoutMs, nullptr, nullptr, 0, nullptr, nullptr));
    // The default connection belongs to libcups and must not be closed here, so only the one
    // opened above is held by the smart pointer.
    http_t* http = connection ? connection.get() : CUPS_HTTP_DEFAULT;
    std::unique_ptr<cups_dinfo_t, InfoDeleter> info(cupsCopyDestInfo(http, dest.get()));
    if (!info) return FALSE;

    PrinterCapabilities c;
    c.makeAndModel = FromCups(cupsGetOption("printer-make-and-model", dest->num_options, dest->options));
    // The result of ReadQueuePpd is not checked because a PPD is optional: without one the lists
    // stay empty and names come from the print server. ppdSizes points into ppd.sizes, so that
    // vector must not change while the pointers are in use.
    QueuePpd ppd;
    ReadQueuePpd(http, queue.c_str(), ppd);
    std::vector<const PpdSize*> ppdSizes;

    int count = cupsGetDestMediaCount(http, dest.get(), info.get(), CUPS_MEDIA_FLAGS_DEFAULT);
    for (int i = 0; i < count; ++i) {
      cups_size_t size;
      std::memset(&size, 0, sizeof size);
      // A size that cannot be read is skipped before either list grows. MediaKeywordOf relies on
      // ppdSizes and c.media having the same indexes.
      if (!cupsGetDestMediaByIndex(http, dest.get(), info.get(), i, CUPS_MEDIA_FLAGS_DEFAULT, &size)) continue;
      size.media[sizeof size.media - 1] = '\0';
      ppdSizes.push_back(PpdSizeOf(ppd, size));
      PrinterMedia m;
      m.keyword = FromCups(size.media);
      m.text = MediaText(http, dest.get(), info.get(), size, ppdSizes.back());
      m.width = size.width;
      m.length = size.length;
      m.left = size.left;
      m.top = size.top;
      m.right = size.right;
      m.bottom = size.bottom;
      c.media.push_back(m);
    }
    ReadChoices(http, dest.get(), info.get(), "media-type", ppd.mediaTypes, c.mediaTypes);
    ReadChoices(http, dest.get(), info.get(), "media-source", ppd.inputSlots, c.mediaSources);

    c.mediaDefault = DefaultKeyword(http, dest.get(), info.get(), "media");
    // A default such as "A4" is replaced by the keyword of the listed paper it means. If none
    // matches, the text stays as the user or the server gave it. This has to come after the media
    // loop, which fills both lists searched here.
    if (CString found = DefaultMediaKeyword(http, dest.get(), info.get(), c.media, ppdSizes, c.mediaDefault);
        !found.IsEmpty())
      c.mediaDefault = found;
    c.mediaTypeDefault = DefaultKeyword(http, dest.get(), info.get(), "media-type");
    c.mediaSourceDefault = DefaultKeyword(http, dest.get(), info.get(), "media-source");
    // The user's number of copies comes before the server's, and either is held to 1 to 999. Text
    // that is not a number reads as 0 and so becomes 1.
    if (CString own = DestOption(dest.get(), "copies"); !own.IsEmpty())
      c.copiesDefault = std::clamp(std::atoi(own.GetString()), 1, 999);
    else if (ipp_attribute_t* a = cupsFindDestDefault(http, dest.get(), info.get(), "copies");
             a && ippGetValueTag(a) == IPP_TAG_INTEGER)
      c.copiesDefault = std::clamp(ippGetInteger(a, 0), 1, 999);
    // The first source that is present decides: the user's orientation, then the user's
    // "landscape" option, then the server's default. A portrait setting of the user's therefore
    // ends the search too.
    if (CString own = DestOption(dest.get(), "orientation-requested"); !own.IsEmpty())
      c.landscapeDefault = std::atoi(own.GetString()) == IPP_ORIENT_LANDSCAPE;
    else if (cupsGetOption("landscape", dest->num_options, dest->options))
      c.landscapeDefault = TRUE;
    else if (ipp_attribute_t* a = cupsFindDestDefault(http, dest.get(), info.get(), "orientation-requested");
             a && ippGetValueTag(a) == IPP_TAG_ENUM)
      c.landscapeDefault = ippGetInteger(a, 0) == IPP_ORIENT_LANDSCAPE;
    if (ipp_attribute_t* a = cupsFindDestDefault(http, dest.get(), info.get(), "printer-resolution");
        a && ippGetValueTag(a) == IPP_TAG_RESOLUTION) {
      ipp_res_t units;
      int y = 0;
      int x = ippGetResolution(a, 0, &y, &units);
      // Dots per centimetre become dots per inch in whole numbers, rounded down: 236 gives 599.
      if (units == IPP_RES_PER_CM) {
        x = x * 254 / 100;
        y = y * 254 / 100;
      }
      // Both values are taken or neither, so one implausible number leaves both resolutions at
      // their initial values.
      if (x >= 72 && x <= 9600 && y >= 72 && y <= 9600) {
        c.xdpi = x;
        c.ydpi = y;
      }
    }
    // Colour is set only when the supported modes include exactly "color"; a printer that does not
    // list its modes keeps the initial value.
    if (ipp_attribute_t* a = cupsFindDestSupported(http, dest.get(), info.get(), "print-color-mode")) {
      for (int i = 0; i < ippGetCount(a); ++i) {
        const char* mode = ippGetString(a, i, nullptr);
        if (mode && std::strcmp(mode, "color") == 0) c.color = TRUE;
      }
    }
    caps = std::move(c);
    return TRUE;
  }
};

}  // namespace

// Gets its C linkage and visibility from the declaration in CupsModule.h, so that include must
// stay: without it the symbol would be mangled and would no longer match kCupsPrintSystemEntry.
// The object is built on the first call and shared by later ones; callers must not delete it.
CPrintSystem* VinacleCupsPrintSystem() {
  static CCupsPrintSystem cups;
  return &cups;
}
