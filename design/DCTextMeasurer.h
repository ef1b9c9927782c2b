// The text measurer of the page rendering: fonts through a memory device
// context in which one unit is one thousandth of an inch, so that a size of
// lfHeight tenths of a point is lfHeight * 1000 / 720 units high. Metrics
// of each font are read once and kept.
#pragma once

#include <array>
#include <map>
#include <string>

#include "design/TextMeasurer.h"
#include "platform/gdi/Gdi.h"

class CDCTextMeasurer : public CTextMeasurer {
 public:
  CDCTextMeasurer();
  void SelectFont(const LOGFONT& lf) override;
  CSize GetCharExtent(char ch) override;
  int GetDescent() override;

  // The font of a run for a DC whose logical unit is a thousandth of an inch.
  static LOGFONT MilFont(const LOGFONT& run);

 private:
  struct Metrics {
    std::array<int, 256> widths{};
    int height = 0;
    int descent = 0;
  };
  CDC m_dc;
  std::map<std::string, Metrics> m_cache;
  const Metrics* m_pCurrent = nullptr;
};
