// The rich design of the render benchmarks: a background picture on the
// front cover, a title ("Text"), curved text on the disc ("Text(1)") and a
// 20-track table.
#pragma once

#include <cstdio>
#include <string>

#include "data/ToolHost.h"
#include "design/PictureCodec.h"
#include "design/Tavrel6View.h"
#include "platform/image/xImage.h"
#include "plain_text.h"

// The drawing platform's set-up of the GUI application that fonts need.
namespace gdi {
void EnsureGuiApplication();
}

namespace renderbench {

// A design host that says nothing.
class Host : public CToolHost {
 public:
  // Answers 1 at once, so no message holds up a run.
  int ShowMessage(const CString&, int, const CString&) override { return 1; }
};

// Passes the picture calls on to CxImage's own methods. Decode and Clone hand out objects made
// with new, which the receiver has to release, as Destroy does.
class KitCodec : public CPictureCodec {
 public:
  CxImage* Decode(const BYTE* data, DWORD size, int code) override {
    auto* image = new CxImage;
    if (image->Decode(data, size, static_cast<DWORD>(code))) return image;
    // A failed decode yields null, so the image must be freed here.
    delete image;
    return nullptr;
  }
  BOOL Encode(const CxImage* image, int code, std::vector<BYTE>& out) override {
    return const_cast<CxImage*>(image)->Encode(out, static_cast<DWORD>(code));
  }
  int GetType(const CxImage* image) override { return static_cast<int>(image->GetType()); }
  CxImage* Clone(const CxImage* image) override { return new CxImage(*image); }
  void Destroy(CxImage* image) override { delete image; }
};

// Each track is three fields, each closed by \b: number, title and time. Track 1 gets 3 + 1 % 5 =
// 4 minutes and 7 seconds, "4:07"; track 20 gets "3:20".
inline std::string Tracks(int count) {
  std::string s;
  char buf[96];
  for (int n = 1; n <= count; ++n) {
    std::snprintf(buf, sizeof buf, "%d. \bA Somewhat Longer Title %d\b %d:%02d\b", n, n, 3 + n % 5, (n * 7) % 60);
    s += buf;
  }
  return s;
}

// Builds the whole design in its constructor: templates, pages and page bitmaps come first, since
// Add looks up the part an item lies on. The codec registered here is a member, so it is
// unregistered in the destructor, after the items are deleted.
struct Design {
  Design() {
    gdi::EnsureGuiApplication();
    CPictureCodec::Set(&codec);
    view.LoadTemplates();
    view.m_strDiscMode = "Single";
    view.m_strCaseType = "Jewel";
    view.CreatePages();
    view.InitViewMetrics(96, 96);
    view.CreatePageBitmaps(nullptr);
    auto* gradient = new CxImage;
    gradient->Create(1024, 1024, 24);
    // Red rises from 0 to 255 and blue falls from 255 to 0 across the picture, while green runs
    // from 64 to 191 along y.
    for (long y = 0; y < 1024; ++y)
      for (long x = 0; x < 1024; ++x) gradient->SetPixelColor(x, y, RGB(x / 4, 64 + y / 8, 255 - x / 4));
    CRichChild* bg = Add("Image", "Front Cover", "", 4760, 0, 4760, 4760, 0);
    bg->m_pImage = gradient;
    bg->m_nBackground = 1;
    bg->m_nHue = 40;
    Add("Text", "Front Cover", "Rich Design\rWith a Background\b", 5000, 1500, 4300, 1500, 300);
    CRichChild* table = Add("Track", "Back Cover", Tracks(20), 600, 300, 4700, 4000, 110);
    table->m_strTextLayout = "Table Format";
    CRichChild* curved = Add("Text", "Disc 1", "Curved text that follows the ring of the disc label all round\b", 0,
                             0, 4625, 4625, 300);
    curved->m_bAutoFit = 1;
    curved->m_strWrapStyle = "Word-Wrap";
    curved->m_strAlignment = "Center";
    *static_cast<COLORREF*>(view.FindItem("Disc 1")->m_arColors[0]) = RGB(255, 235, 180);
  }
  ~Design() {
    view.DeleteItems();
    CPictureCodec::Set(nullptr);
  }
  // Positions are relative to the part, which must already be in the view: l = 600 puts the item
  // 600 units right of the part's left edge. The view's list holds the new item until DeleteItems;
  // the returned pointer is only for further settings.
  CRichChild* Add(const char* kind, const char* part, const std::string& text, int l, int t, int w, int h, int size) {
    CRichChild* p = view.FindItem(part);
    auto* item = new CRichChild;
    // Named as the program names a new item: the kind, then "(1)", "(2)" ...
    // where the kind is taken.
    item->m_strName = kind;
    // The lookup runs before the item joins m_items, so it cannot find itself and take its own
    // name for a duplicate.
    if (view.FindItem(item->m_strName)) view.MakeUniqueItemName(item->m_strName);
    item->m_strKind = kind;
    item->m_strPart = part;
    item->m_strSheet = p->m_strSheet;
    item->m_nLeft = p->m_nLeft + l;
    item->m_nTop = p->m_nTop + t;
    item->m_nWidth = w;
    item->m_nHeight = h;
    item->m_strAngle = "0 degrees";
    item->m_strAlignment = "Left";
    item->m_strWrapStyle = "Multi-Line";
    item->m_strTrackNumbers = "Track Numbers && Times";
    item->m_strTextLayout = "1 Column";
    SetPlainText(*item, CString(text.c_str()), size);
    view.m_items.Add(item);
    return item;
  }
  void Show(const char* part, int zoom) {
    // The zoom is set first, so that selecting and showing the part already work with the new
    // value.
    view.m_nZoom = zoom;
    view.EmptyDiscRegions();
    view.SelectPart(part);
    view.ShowPage(part);
  }

  // The view is declared last because it is given the host's address; it is also destroyed first,
  // while host and codec still exist.
  KitCodec codec;
  Host host;
  CTavrel6View view{&host};
};

}  // namespace renderbench
