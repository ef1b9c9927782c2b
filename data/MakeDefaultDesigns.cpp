// Makes the four default designs with the program's own model: a blank
// design of each kind from the built-in templates, coloured parts, and the
// sample album fields linked on them (artist and title on the covers and
// discs, the track list on the back cover and discs).
//   make_default_designs OUTPUT_FOLDER
#include <cstdio>
#include <string>

#include "data/ToolHost.h"
#include "platform/Core.h"

namespace {

struct Style {
  COLORREF front, frontText, back, backText, disc1, disc2, discText;
};

class Maker {
 public:
  explicit Maker(CTavrel6View& view) : m_view(view) {}

  // An item on a part, at a share of the part's size (thousandths). A disc
  // part's height is its hole: shares of a disc are of its diameter both ways.
  CRichChild* Add(const char* name, const char* kind, const char* part, int l, int t, int w, int h, int size,
                  int weight, COLORREF colour, const char* alignment) {
    CRichChild* p = m_view.FindItem(part);
    const int partHeight = p->m_strSheet == "1" ? p->m_nWidth : p->m_nHeight;
    auto* item = new CRichChild;
    // Linked twins differ from the "(" on: "Title", "Title(1)", ...
    item->m_strName = name;
    if (m_view.FindItem(item->m_strName)) m_view.MakeUniqueItemName(item->m_strName);
    item->m_strKind = kind;
    item->m_strPart = part;
    item->m_strSheet = p->m_strSheet;
    item->m_nLeft = p->m_nLeft + p->m_nWidth * l / 1000;
    item->m_nTop = p->m_nTop + partHeight * t / 1000;
    item->m_nWidth = p->m_nWidth * w / 1000;
    item->m_nHeight = partHeight * h / 1000;
    item->m_strAngle = "0 degrees";
    item->m_strAlignment = alignment;
    item->m_strWrapStyle = "Multi-Line";
    item->m_strTrackNumbers = "Track Numbers && Times";
    item->m_strTextLayout = "1 Column";
    item->m_bLinkText = 1;
    item->m_bAutoFit = 1;
    item->m_bAspectRatio = 0;
    CString text = m_view.GetFieldText(name);
    if (text.IsEmpty()) text = "\b";
    item->SetText(text);
    for (int i = 0; i < text.GetLength(); ++i) {
      LOGFONT* lf = nullptr;
      COLORREF* c = nullptr;
      if (i == 0) {
        lf = new LOGFONT{};
        lf->lfHeight = size;
        lf->lfWeight = weight;
        lf->lfCharSet = 1;
        std::snprintf(lf->lfFaceName, sizeof lf->lfFaceName, "%s", "Arial");
        c = new COLORREF(colour);
      }
      item->m_arFonts.Add(lf);
      item->m_arColors.Add(c);
      item->m_arUnderline.Add(0);
    }
    m_view.m_items.Add(item);
    return item;
  }

  void Fill(const char* part, COLORREF colour) {
    CRichChild* p = m_view.FindItem(part);
    if (p && p->m_arColors.GetSize() && p->m_arColors[0]) *static_cast<COLORREF*>(p->m_arColors[0]) = colour;
  }

  void Decorate(BOOL dbl, const Style& s) {
    Fill("Front Cover", s.front);
    Fill("Back Cover", s.back);
    Fill("Disc 1", s.disc1);
    Fill("Disc 2", s.disc2);
    // A folded front cover's outer half is the right one.
    const BOOL folded = m_view.FindItem("Front Cover")->m_nFolded != 0;
    const int l = folded ? 540 : 80, w = folded ? 420 : 840;
    Add("Title", "Text", "Front Cover", l, 90, w, 200, 400, 700, s.frontText, "Center");
    Add("Artist", "Text", "Front Cover", l, 700, w, 140, 260, 400, s.frontText, "Center");
    Add("Title", "Text", "Back Cover", 90, 50, 820, 110, 220, 700, s.backText, "Left");
    Add("Artist", "Text", "Back Cover", 90, 160, 820, 80, 160, 400, s.backText, "Left");
    if (dbl) {
      Add("Track List", "Track", "Back Cover", 90, 290, 400, 640, 110, 400, s.backText, "Left");
      Add("Track List - Disc 2", "Track", "Back Cover", 510, 290, 400, 640, 110, 400, s.backText, "Left");
    } else {
      Add("Track List", "Track", "Back Cover", 90, 290, 820, 640, 120, 400, s.backText, "Left");
    }
    DecorateDisc("Disc 1", "", s);
    if (dbl) DecorateDisc("Disc 2", " - Disc 2", s);
  }

  void DecorateDisc(const char* disc, const char* suffix, const Style& s) {
    auto name = [&](const char* f) { return std::string(f) + suffix; };
    Add(name("Title").c_str(), "Text", disc, 250, 110, 500, 120, 300, 700, s.discText, "Center");
    Add(name("Artist").c_str(), "Text", disc, 280, 235, 440, 80, 200, 400, s.discText, "Center");
    // Below the hole, laid out along the bottom of the ring.
    CRichChild* tracks = Add(name("Track List").c_str(), "Track", disc, 150, 700, 700, 240, 100, 400, s.discText, "Center");
    tracks->m_strTextLayout = "Bottom";
  }

 private:
  CTavrel6View& m_view;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  const std::string out = argv[1];
  struct Kind {
    const char* file;
    const char* mode;
    const char* caseType;
    Style style;
  };
  const Kind kinds[] = {
      {"Default1.vnl", "Single", "Jewel",
       {RGB(28, 52, 94), RGB(255, 255, 255), RGB(236, 240, 246), RGB(28, 40, 64), RGB(214, 226, 240), RGB(214, 226, 240),
        RGB(28, 40, 64)}},
      {"Default2.vnl", "Double", "Jewel",
       {RGB(24, 72, 64), RGB(255, 255, 255), RGB(234, 244, 240), RGB(20, 52, 46), RGB(206, 232, 222), RGB(226, 240, 206),
        RGB(20, 52, 46)}},
      {"Default1_dvd.vnl", "Single", "DVD",
       {RGB(96, 24, 32), RGB(255, 255, 255), RGB(246, 238, 232), RGB(72, 24, 28), RGB(240, 226, 214), RGB(240, 226, 214),
        RGB(72, 24, 28)}},
      {"Default2_dvd.vnl", "Double", "DVD",
       {RGB(58, 34, 84), RGB(255, 255, 255), RGB(240, 236, 246), RGB(46, 30, 66), RGB(226, 216, 240), RGB(240, 216, 232),
        RGB(46, 30, 66)}},
  };
  int status = 0;
  for (const Kind& k : kinds) {
    CToolDesign design;
    CTavrel6View& view = design.view;
    view.m_strDiscMode = k.mode;
    view.m_strCaseType = k.caseType;
    view.CreatePages();
    Maker(view).Decorate(CString(k.mode) == "Double", k.style);
    // Opened, the design shows its front cover first.
    view.m_strPart = "Front Cover";
    view.m_strSheet = view.FindItem("Front Cover")->m_strSheet;
    const std::string path = out + "/" + k.file;
    if (!design.doc.SaveDesignFile(path.c_str())) {
      std::fprintf(stderr, "could not write %s\n", path.c_str());
      status = 1;
    }
  }
  return status;
}
