// A queue's PPD as its print server hands it out: the names and texts of its
// paper sizes, media types and input slots, which the print server's own
// lists (IPP keywords) leave out. Used by the CUPS print system only.
#pragma once

#include <cups/cups.h>

#include <string>
#include <vector>

struct PpdChoice {
  std::string name;  // e.g. "Glossy"
  std::string text;  // the PPD's text in the user's language (UTF-8); "" when it gives none
};

// Sizes and margins in hundredths of a millimetre.
struct PpdSize {
  PpdChoice choice;
  int width = 0;
  int length = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
  int top = 0;
};

struct QueuePpd {
  std::vector<PpdSize> sizes;
  std::vector<PpdChoice> mediaTypes;  // the choices of MediaType, in the PPD's order
  std::vector<PpdChoice> inputSlots;  // of InputSlot
};

// FALSE when the queue has no PPD or it cannot be read.
bool ReadQueuePpd(http_t* http, const char* queue, QueuePpd& out);
