/*
 * Fetches a queue's PPD from its print server into a temporary file, parses it and copies what the
 * callers need into plain structs. ReadQueuePpd drives it: page sizes are converted from points to
 * hundredths of a millimetre, while choices pass through ChoicesOf and ChoiceOf, which turn their
 * texts into UTF-8. The results own their strings, so nothing in them points into the parsed PPD
 * once it is closed.
 */
#include "platform/print/cups/CupsPpd.h"

// The PPD interface is the only one that gives a queue's own texts.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

struct PpdCloser {
  void operator()(ppd_file_t* ppd) const { ppdClose(ppd); }
};

bool IsUtf8(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    const int follow = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    // A sequence cut off by the end of the text fails here, before its missing bytes are read.
    if (follow < 0 || i + static_cast<std::size_t>(follow) >= s.size()) return false;
    for (int k = 1; k <= follow; ++k)
      if ((static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0xC0) != 0x80) return false;
    i += static_cast<std::size_t>(follow) + 1;
  }
  return true;
}

// PPD texts are UTF-8 or, in older files, ISO Latin-1.
std::string TextOf(const char* text) {
  std::string s(text ? text : "");
  if (IsUtf8(s)) return s;
  std::string out;
  for (unsigned char c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      // Latin-1 codes equal Unicode code points, so two bytes suffice: 0xE9 becomes 0xC3 0xA9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

PpdChoice ChoiceOf(const ppd_choice_t& c) {
  PpdChoice out{c.choice, TextOf(c.text)};
  // A choice without a text of its own shows its name.
  if (out.text == out.name) out.text.clear();
  return out;
}

std::vector<PpdChoice> ChoicesOf(ppd_file_t* ppd, const char* keyword) {
  std::vector<PpdChoice> out;
  if (ppd_option_t* option = ppdFindOption(ppd, keyword))
    for (int i = 0; i < option->num_choices; ++i) out.push_back(ChoiceOf(option->choices[i]));
  return out;
}

int Hundredths(float points) { return static_cast<int>(std::lround(points * 2540.0 / 72.0)); }

}  // namespace

bool ReadQueuePpd(http_t* http, const char* queue, QueuePpd& out) {
  time_t modified = 0;
  char file[1024] = "";
  if (cupsGetPPD3(http, queue, &modified, file, sizeof file) != HTTP_STATUS_OK) {
    if (*file) unlink(file);
    return false;
  }
  std::unique_ptr<ppd_file_t, PpdCloser> ppd(ppdOpenFile(file));
  // The parsed PPD lives in memory, so the temporary file can go at once, whether or not parsing
  // worked.
  unlink(file);
  if (!ppd) return false;
  ppdLocalize(ppd.get());
  QueuePpd q;
  ppd_option_t* pageSize = ppdFindOption(ppd.get(), "PageSize");
  for (int i = 0; i < ppd->num_sizes; ++i) {
    const ppd_size_t& s = ppd->sizes[i];
    if (!std::strcmp(s.name, "Custom")) continue;
    PpdSize size;
    size.choice.name = s.name;
    if (ppd_choice_t* c = pageSize ? ppdFindChoice(pageSize, s.name) : nullptr) size.choice = ChoiceOf(*c);
    size.width = Hundredths(s.width);
    size.length = Hundredths(s.length);
    size.left = Hundredths(s.left);
    size.bottom = Hundredths(s.bottom);
    // A PPD gives the right and top edges as positions from the lower left corner: width 612 and
    // right 594 leave 18 points, a margin of 635.
    size.right = Hundredths(s.width - s.right);
    size.top = Hundredths(s.length - s.top);
    q.sizes.push_back(size);
  }
  q.mediaTypes = ChoicesOf(ppd.get(), "MediaType");
  q.inputSlots = ChoicesOf(ppd.get(), "InputSlot");
  out = std::move(q);
  return true;
}
