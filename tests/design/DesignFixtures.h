// Design files built byte by byte for the tests and the fuzz corpus.
#pragma once

#include "DesignTestSupport.h"

namespace designtest {

inline const std::vector<BYTE>& JpegBytes() {
  static const std::vector<BYTE> b = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 2, 3, 0xFF, 0xD9};
  return b;
}
inline const std::vector<BYTE>& PngBytes() {
  static const std::vector<BYTE> b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 1, 2, 3, 4, 5};
  return b;
}

inline ItemFields PartItem(const char* name, const char* kind, const char* part, const char* sheet, int l, int t,
                           int w, int h) {
  ItemFields f;
  f.name = name;
  f.kind = kind;
  f.part = part;
  f.sheet = sheet;
  f.left = l;
  f.top = t;
  f.width = w;
  f.height = h;
  if (std::string(kind) != "Page") f.colors = "0\b255255255\b";
  return f;
}

inline void Block(Bytes& b, int code, const std::vector<BYTE>& bytes) {
  b.raw(std::to_string(code) + "\n" + std::to_string(bytes.size()) + "\n").raw(bytes);
}

// The album of the rich design.
inline Album RichAlbum() {
  Album a;
  a.sheet = "2";
  a.part = "Front Cover";
  a.fields[0] = "The Band\b";
  a.fields[2] = "Live\b";
  a.fields[4] = "1. \bIntro\b 1:00\b2. \bSong\b 3:30\b";
  a.fields[6] = "2024\b";
  return a;
}

// A design with part items, a free text, a track list, a linked item and
// three pictures (JPEG and PNG stored, one from the background library).
// version 420 or 300 (the 300 file has the older item layout and no case
// type).
inline Bytes RichDesign(unsigned version = 420, const char* libraryName = "Stars.JPG") {
  Bytes b = DesignHead(version);
  WriteAlbum(b, RichAlbum(), version > 300);
  std::vector<ItemFields> items = {
      PartItem("Front Cover", "Cover", "Front Cover", "2", 800, 800, 9520, 4760),
      PartItem("Disc 1", "Cover", "Disc 1", "1", 1938, 688, 4625, 1600),
      PartItem("Page 2", "Page", "", "2", 0, 0, 11000, 8500),
  };
  items[0].folded = 1;
  items[1].textMargin = 50;
  ItemFields text = PartItem("Text 1", "Text", "Front Cover", "2", 1000, 1000, 3000, 600);
  text.alignment = "Center";
  text.angle = "90 degrees";
  text.wrapStyle = "Word-Wrap";
  text.text = "Hello\rWorld\b";
  text.fonts = "0\bArial\b240\b700\b1\b6\bCourier New\b120\b400\b0\b";
  text.colors = "0\b255000000\b6\b000128000\b";
  text.hasUnderline = true;
  text.underline = std::vector<unsigned>(12, 0);
  text.underline[1] = 1;
  items.push_back(text);
  ItemFields tracks = PartItem("Track List", "Track", "Front Cover", "2", 1000, 2000, 4000, 2000);
  tracks.link = 1;
  tracks.alignment = "Left";
  tracks.angle = "0 degrees";
  tracks.trackNumbers = "Track Numbers && Times";
  tracks.textLayout = "Table Format";
  tracks.wrapStyle = "Multi-Line";
  tracks.autoFit = 1;
  tracks.fonts = "0\bArial\b100\b400\b0\b";
  tracks.colors = "0\b000000000\b";
  tracks.hasUnderline = true;
  tracks.underline = std::vector<unsigned>(28, 0);
  items.push_back(tracks);
  ItemFields artist = PartItem("Artist(1)", "Text", "Disc 1", "1", 2000, 900, 2000, 400);
  artist.link = 1;
  artist.alignment = "Right";
  artist.angle = "0 degrees";
  artist.wrapStyle = "Single-Line";
  artist.fonts = "0\bTimes New Roman\b180\b400\b0\b";
  artist.colors = "0\b000000255\b";
  artist.hasUnderline = true;
  artist.underline = std::vector<unsigned>(9, 0);
  items.push_back(artist);
  ItemFields jpeg = PartItem("Image(1)", "Image", "Front Cover", "2", 800, 800, 9520, 4760);
  jpeg.colors = "";
  jpeg.background = 1;
  jpeg.aspect = 1;
  jpeg.hue = 30;
  jpeg.saturation = -20;
  items.push_back(jpeg);
  ItemFields png = PartItem("Image(2)", "Image", "Disc 1", "1", 2500, 1000, 1000, 1000);
  png.colors = "";
  items.push_back(png);
  ItemFields library = PartItem("Image(3)", "Image", "Disc 1", "1", 2500, 3000, 500, 500);
  library.colors = "";
  library.imageFile = libraryName;
  items.push_back(library);
  if (version < 420) {
    for (ItemFields& f : items) f.imageFile.clear();
    items.pop_back();
  }

  b.u16(static_cast<unsigned>(items.size()));
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i == 0)
      b.newClass(420, "CRichChild");
    else
      b.classRef(5);
    WriteItem(b, items[i], static_cast<int>(version));
  }
  Block(b, 1, JpegBytes());
  Block(b, 2, PngBytes());
  return b;
}

// A design of the current version with one image item "Image(1)" and no
// picture block yet.
inline Bytes OneImageDesign() {
  Bytes b = DesignHead(420);
  WriteAlbum(b, Album());
  ItemFields image = PartItem("Image(1)", "Image", "Disc 1", "1", 0, 0, 100, 100);
  image.colors = "";
  b.u16(1).newClass(420, "CRichChild");
  WriteItem(b, image, 420);
  return b;
}

// An empty design (no items) of the current version.
inline Bytes EmptyDesign(const Album& album) {
  Bytes b = DesignHead(420);
  WriteAlbum(b, album);
  b.u16(0);
  return b;
}

}  // namespace designtest

namespace designtest {

struct OldRec {
  std::string item, name, value;
  int flag = 0;
  std::string options;
  int id = 0;
};
struct OldTextRec {
  std::string name, kind, text;
};

// An old design: property records, text records (their class carries the
// version), then what follows (album and pictures) as given.
inline Bytes OldDesign(unsigned version, const std::vector<OldRec>& recs, const std::vector<OldTextRec>& texts) {
  Bytes b;
  b.u16(static_cast<unsigned>(recs.size()));
  for (std::size_t i = 0; i < recs.size(); ++i) {
    if (i == 0)
      b.newClass(420, "CProperty");
    else
      b.classRef(1);
    const OldRec& r = recs[i];
    b.str(r.name).str(r.options).str("").str(r.value).i32(r.id).str(r.item).i32(r.flag);
  }
  const unsigned textClass = recs.empty() ? 1 : static_cast<unsigned>(recs.size()) + 2;
  b.u16(static_cast<unsigned>(texts.size()));
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i == 0)
      b.newClass(version, "CText");
    else
      b.classRef(textClass);
    b.i32(0).str(texts[i].name).str(texts[i].kind).str(texts[i].text);
  }
  return b;
}

inline void OldAlbum(Bytes& b, unsigned version, const std::string& sheet, const std::string& part, int pictures,
                     const std::string& mode) {
  b.str(sheet).i32(6).str(part).raw(std::string(8, '\0')).i32(pictures).str(mode);
  if (version >= 5) b.i32(pictures);
}

inline std::vector<OldRec> Group(const std::string& item, const std::string& kind,
                                 const std::vector<std::pair<std::string, std::string>>& props,
                                 const std::string& kindOptions = "") {
  std::vector<OldRec> recs;
  recs.push_back({item, "Item Type", kind, 0, kindOptions, static_cast<int>(props.size())});
  int left = static_cast<int>(props.size());
  for (const auto& [name, value] : props) recs.push_back({item, name, value, 1, "", --left});
  return recs;
}

inline void Append(std::vector<OldRec>& to, const std::vector<OldRec>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

// A version-2 design: covers, texts (one with an angle to upgrade), a track
// list whose wrap flag is clear, images sharing a picture, one image naming a
// picture that is not there, an unknown group, a page.
inline Bytes OldDesign2() {
  std::vector<OldRec> recs;
  Append(recs, Group("Front Cover", "Cover",
                     {{"Sheet", "2"}, {"Left", "0.8"}, {"Top", "0.8"}, {"Width", "9.52"}, {"Height", "4.76"},
                      {"Folded", "Yes"}, {"Spare", ""}, {"Color", "255,255,200"}}));
  Append(recs, Group("Disc 1", "Cover",
                     {{"Sheet", "1"}, {"Left", "2"}, {"Top", "0.5"}, {"Hole", "1.6"}, {"Width", "4.625"},
                      {"Spare", ""}, {"Color", "0,0,255"}, {"Spare", ""}, {"Margin", "0.075"}}));
  auto text = [](const std::string& name, const std::string& part, const std::string& sheet) {
    return Group(name, "Text",
                 {{"Sheet", sheet}, {"Color", "255,0,0"}, {"Part", part}, {"Font", "Arial,700,1"}, {"Left", "2.3"},
                  {"Top", "1"}, {"Width", "3"}, {"Height", "0.5"}, {"Alignment", "Top Left"},
                  {"Font Height", "240`24"}, {"Wrap", "No"}, {"Angle", "180 degrees"}});
  };
  Append(recs, text("Text 1", "Front Cover", "2"));
  Append(recs, text("Artist(1)", "Disc 1", "1"));
  std::vector<OldRec> track = Group(
      "Track List", "Track",
      {{"Sheet", "2"}, {"Color", "0,0,0"}, {"Part", "Front Cover"}, {"Font", "Times New Roman,400,0"},
       {"Left", "1"}, {"Top", "2"}, {"Width", "4"}, {"Height", "2"}, {"Alignment", "Bottom"}, {"Font Height", "x"},
       {"Numbers", "Yes"}, {"Times", "No"}, {"Layout", "Yes"}, {"Wrap Tracks", "Yes"}});
  track.back().flag = 0;
  Append(recs, track);
  auto image = [](const std::string& name, const std::string& index) {
    return Group(name, "Image",
                 {{"Sheet", "2"}, {"Part", "Front Cover"}, {"Picture", index}, {"Left", "1"}, {"Top", "1"},
                  {"Width", "2"}, {"Height", "2"}, {"Aspect Ratio", "Locked"}});
  };
  Append(recs, image("Image(1)", "0"));
  Append(recs, image("Image(2)", "0"));
  Append(recs, image("Image(3)", "1"));
  std::vector<OldRec> widget = Group("Widget", "Widget", {{"A", "1"}});
  widget[0].id = -3;  // a negative count of records to skip
  Append(recs, widget);
  Append(recs, Group("Page 1", "Page",
                     {{"Sheet", "1"}, {"Spare", ""}, {"Left", "0"}, {"Top", "0"}, {"Width", "8.5"}, {"Height", "11"}}));
  Bytes b = OldDesign(2, recs,
                      {{"Artist", "Text", "The\r\nBand"}, {"Track List", "Tracks", "2`Intro`1:00`Song`3:30`"}});
  OldAlbum(b, 2, "2", "Front Cover", 1, "Single");
  Block(b, 1, JpegBytes());
  return b;
}

// A version-4 design: a background image and an ordinary one (the aspect
// ratio records are upgraded), a track list whose wrap flag is clear (no
// longer upgraded), an angle record (no longer upgraded), a disc part on
// sheet "3", and no front cover: no inside part is added.
inline Bytes OldDesign4() {
  std::vector<OldRec> recs;
  auto image = [](const std::string& name, const std::string& options, const std::string& partOptions) {
    std::vector<OldRec> g = Group(name, "Image",
                                  {{"Sheet", "1"}, {"Part", "Disc 1"}, {"Picture", "0"}, {"Left", "1"}, {"Top", "1"},
                                   {"Width", "2"}, {"Height", "2"}, {"Aspect Ratio", "Free"}},
                                  options);
    g[2].options = partOptions;
    return g;
  };
  Append(recs, image("Image(1)", "", ""));
  Append(recs, image("Image(2)", "Background", "Front Cover (Inside)"));
  std::vector<OldRec> track = Group(
      "Track List", "Track",
      {{"Sheet", "1"}, {"Color", "0,0,0"}, {"Part", "Disc 1"}, {"Font", "Arial,400,0"}, {"Left", "1"},
       {"Top", "2"}, {"Width", "4"}, {"Height", "2"}, {"Alignment", "Top"}, {"Font Height", "100`"},
       {"Numbers", "No"}, {"Times", "Yes"}, {"Layout", "No"}, {"Wrap Tracks", "Yes"}});
  track.back().flag = 0;
  Append(recs, track);
  Append(recs, Group("Disc 2", "Cover", {{"Sheet", "3"}, {"Left", "1"}, {"Top", "1"}}));
  Bytes b = OldDesign(4, recs, {{"Track List", "Tracks", "3`One`1:00`"}});
  OldAlbum(b, 4, "1", "Disc 1", 1, "Double");
  Block(b, 2, PngBytes());
  return b;
}

}  // namespace designtest

namespace designtest {

// labels.ini with a jewel template and a disc template, indices 1 and 0.
inline Bytes LabelsFile() {
  Bytes b;
  b.u16(2).newClass(420, "CLabelDim");
  auto one = [&b](int kind, const std::string& name, int sheet1) {
    b.i32(kind).str(name).i32(sheet1);
    for (int i = 0; i < 15; ++i) b.i32(i + 1);
    for (int i = 0; i < 24; ++i) b.i32(0);
  };
  one(1, "Mine", 2);
  b.classRef(1);
  one(0, "Disc Sheet", 1);
  b.raw("1,0");
  return b;
}

}  // namespace designtest
