// Helpers of the design tests: a host with folders in a temporary folder, a
// recorder of message boxes, a picture codec that keeps bytes, and a small
// writer of archive bytes, so that fixtures are built apart from the code
// under test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "design/DesignHost.h"
#include "design/PictureCodec.h"
#include "platform/Core.h"

namespace designtest {

struct Message {
  std::string text;
  int icon;
  std::string buttons;
};

// Each instance owns its own folder tree under /tmp, made in the constructor and removed in the
// destructor, so one test never finds the labels.ini of another. The template indices are handed
// out by reference: code under test writes through them, and a test reads lastJewel and lastDvd
// afterwards.
class FakeHost : public CDesignHost {
 public:
  FakeHost() {
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/vinacle-design-XXXXXX";
    root = mkdtemp(tmpl);
    for (const char* sub : {"data", "program", "shared", "labels"}) CreateFolder((root + "/" + sub).c_str());
  }
  ~FakeHost() override { std::system(("rm -rf '" + root + "'").c_str()); }

  CString DataFolder() override { return (root + "/data").c_str(); }
  CString ProgramFolder() override { return (root + "/program").c_str(); }
  // With shared set to false the host answers with an empty string instead of a path, though the
  // folder itself is still on disk.
  CString SharedFolder() override { return shared ? CString((root + "/shared").c_str()) : CString(); }
  CString DefaultDesignFolder() override { return (root + "/labels").c_str(); }
  int& LastJewelTemplate() override { return lastJewel; }
  int& LastDvdTemplate() override { return lastDvd; }
  int& DiscPosition() override { return discPosition; }
  // The text is recorded and the answer is 1 whatever buttons were asked for, so no test waits for
  // a user.
  int ShowMessage(const CString& text, int icon, const CString& buttons) override {
    messages.push_back({text.str(), icon, buttons.str()});
    return 1;
  }
  void LoadTextEditorField(const CString& name) override { panelLoads.push_back(name.str()); }
  void CenterOnPageAndShow() override { ++shows; }

  std::string root;
  bool shared = true;
  int lastJewel = -1;
  int lastDvd = -1;
  int discPosition = 1;
  int shows = 0;
  std::vector<Message> messages;
  std::vector<std::string> panelLoads;
};

// Records plain message boxes for the life of the object.
class MessageBoxes {
 public:
  // The hook captures this, so the object must stay where it was built, and the destructor must
  // put the former hook back before texts goes away. Nested recorders have to end in reverse
  // order, or an ended one would be installed again.
  MessageBoxes() {
    m_prev = SetMessageBoxHook([this](const CString& text, const CString&, UINT) {
      texts.push_back(text.str());
      return IDOK;
    });
  }
  ~MessageBoxes() { SetMessageBoxHook(m_prev); }
  std::vector<std::string> texts;

 private:
  MessageBoxHook m_prev;
};

// A picture that is its bytes and the code it was decoded as. Bytes decode
// when they begin with the signature of the code's format.
struct FakePicture {
  int code;
  std::vector<BYTE> bytes;
};

// The length is passed along with each signature because the icon one holds zero bytes, which
// would end a C string at once. It is compared with n first, so short or empty data gives false
// and is not read past its end.
inline bool HasSignature(const BYTE* d, DWORD n, int code) {
  auto starts = [&](const char* sig, std::size_t len) { return n >= len && std::memcmp(d, sig, len) == 0; };
  switch (code) {
    case PICTURE_BMP: return starts("BM", 2);
    case PICTURE_JPEG: return starts("\xFF\xD8\xFF", 3);
    case PICTURE_PNG: return starts("\x89PNG", 4);
    case PICTURE_ICO: return starts("\0\0\1\0", 4);
    case PICTURE_GIF: return starts("GIF8", 4);
    case PICTURE_WMF: return starts("\xD7\xCD\xC6\x9A", 4);
    default: return false;
  }
}

class FakeCodec : public CPictureCodec {
 public:
  // Building the codec installs it for the whole program, and the destructor reinstalls the one
  // before it. Keep it alive for as long as pictures made by it are in use.
  FakeCodec() { m_prev = CPictureCodec::Set(this); }
  ~FakeCodec() override { CPictureCodec::Set(m_prev); }
  CxImage* Decode(const BYTE* data, DWORD size, int code) override {
    int found = -1;
    if (code == PICTURE_UNKNOWN) {
      // The signatures all differ in their first byte, so at most one code matches and the order
      // of the list does not matter.
      for (int c : {0, 1, 2, 3, 5, 6})
        if (HasSignature(data, size, c)) found = c;
    } else if (HasSignature(data, size, code)) {
      found = code;
    }
    if (found < 0) return nullptr;
    // Decode and Clone raise live and Destroy lowers it, so zero at the end of a test means that
    // every picture handed out was given back.
    ++live;
    return Wrap(new FakePicture{found, std::vector<BYTE>(data, data + size)});
  }
  // A picture asked for in its own code comes back byte for byte. Any other code puts the four
  // signature bytes in front, so 16 JPEG bytes become 20 and decode as a PNG afterwards, even if
  // the code asked for was not PNG.
  BOOL Encode(const CxImage* image, int code, std::vector<BYTE>& out) override {
    const FakePicture* p = Unwrap(image);
    out.clear();
    if (code != p->code) {
      // Re-encoded: a PNG signature and the source bytes.
      out = {0x89, 'P', 'N', 'G'};
    }
    out.insert(out.end(), p->bytes.begin(), p->bytes.end());
    ++encodes;
    return TRUE;
  }
  int GetType(const CxImage* image) override { return Unwrap(image)->code; }
  CxImage* Clone(const CxImage* image) override {
    ++live;
    return Wrap(new FakePicture(*Unwrap(image)));
  }
  void Destroy(CxImage* image) override {
    --live;
    delete Unwrap(image);
  }
  // The CxImage pointer is only a disguised FakePicture. Code under test must hand it back to the
  // codec and never use it as a real CxImage.
  static CxImage* Wrap(FakePicture* p) { return reinterpret_cast<CxImage*>(p); }
  static const FakePicture* Unwrap(const CxImage* i) { return reinterpret_cast<const FakePicture*>(i); }
  static FakePicture* Unwrap(CxImage* i) { return reinterpret_cast<FakePicture*>(i); }

  int live = 0;
  int encodes = 0;

 private:
  CPictureCodec* m_prev;
};

// Archive bytes, written by hand.
struct Bytes {
  std::vector<BYTE> b;

  Bytes& u8(unsigned v) {
    b.push_back(static_cast<BYTE>(v));
    return *this;
  }
  // The low byte goes first: 0x1234 is written as 34 12.
  Bytes& u16(unsigned v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
  // Taking a long long lets both negative and large unsigned values through; the cast wraps modulo
  // 2^32, so -1 becomes FF FF FF FF.
  Bytes& i32(long long v) {
    auto u = static_cast<std::uint32_t>(v);
    return u16(u & 0xFFFF).u16(u >> 16);
  }
  Bytes& raw(const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  Bytes& raw(const std::vector<BYTE>& v) {
    b.insert(b.end(), v.begin(), v.end());
    return *this;
  }
  // Lengths up to 254 take one byte. From 255 on, the byte FF announces a 16-bit length, so a
  // string of 300 characters starts with FF 2C 01.
  Bytes& str(const std::string& s) {
    if (s.size() < 255) {
      u8(static_cast<unsigned>(s.size()));
    } else {
      u8(0xFF).u16(static_cast<unsigned>(s.size()));
    }
    return raw(s);
  }
  // The tag FFFF announces a class not seen before in the archive; schema, name length and the
  // name without a terminator follow, which makes 6 bytes plus the name.
  Bytes& newClass(unsigned schema, const std::string& name) {
    return u16(0xFFFF).u16(schema).u16(static_cast<unsigned>(name.size())).raw(name);
  }
  // The high bit marks a class that was already written: index 1 gives the bytes 01 80.
  Bytes& classRef(unsigned index) { return u16(0x8000 | index); }
  std::string text() const { return std::string(b.begin(), b.end()); }
};

// The version records of a design file of version v (one empty record each).
inline Bytes DesignHead(unsigned version) {
  Bytes h;
  h.u16(1).newClass(420, "CProperty");
  for (int i = 0; i < 4; ++i) h.str("");
  h.i32(0).str("").i32(0);
  // The version under test travels as the schema number of this second record; the first one stays
  // at 420 for every version.
  h.u16(1).newClass(version, "CText");
  h.i32(0).str("").str("").str("");
  return h;
}

// The album information of the current layout (16 strings; 15 when
// withCase is false).
struct Album {
  std::string sheet = "1", part = "Disc 1", mode = "Single";
  std::string fields[12];  // artist1, artist2, title1, title2, tracks1, tracks2, year1, year2, time1, time2, genre1, genre2
  std::string caseType = "Jewel";
};
inline void WriteAlbum(Bytes& b, const Album& a, bool withCase = true) {
  b.str(a.sheet).str(a.part).str(a.mode);
  for (const std::string& f : a.fields) b.str(f);
  if (withCase) b.str(a.caseType);
}

// One item record as the file holds it.
struct ItemFields {
  std::string name, kind, sheet = "1", part = "Disc 1";
  int left = 0, top = 0, width = 0, height = 0;
  std::string alignment, angle, trackNumbers, textLayout, wrapStyle;
  int tabWidth = 0, textMargin = 0, link = 0, aspect = 0, background = 0, autoFit = 0, folded = 0;
  std::string text, fonts, colors;
  int hue = 0, saturation = 0;
  std::string imageFile;
  std::vector<unsigned> underline;
  bool hasUnderline = false;
};
// The fields carry no names or tags, so their order is the format. Pass the same version here as
// to DesignHead, because from 420 on three more fields follow the colors.
inline void WriteItem(Bytes& b, const ItemFields& f, int version) {
  b.str(f.name).str(f.kind).str(f.sheet).str(f.part);
  b.i32(f.left).i32(f.top).i32(f.width).i32(f.height);
  b.str(f.alignment).str(f.angle).str(f.trackNumbers).str(f.textLayout).str(f.wrapStyle);
  for (int v : {f.tabWidth, f.textMargin, f.link, f.aspect, f.background, f.autoFit, f.folded}) b.i32(v);
  b.str(f.text).str(f.fonts).str(f.colors);
  if (version >= 420) b.i32(f.hue).i32(f.saturation).str(f.imageFile);
  // The flag is separate from the list because an empty list still writes a count of zero, two
  // bytes, while a cleared flag writes nothing.
  if (f.hasUnderline) {
    b.u16(static_cast<unsigned>(f.underline.size()));
    for (unsigned w : f.underline) b.u16(w);
  }
}

// A missing file and an empty one both give an empty vector; use FileExists where the difference
// matters.
inline std::vector<BYTE> ReadFile(const std::string& path) {
  std::vector<BYTE> out;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    // An int, not a char, so that a byte FF in the file is not taken for EOF.
    int c;
    while ((c = std::fgetc(f)) != EOF) out.push_back(static_cast<BYTE>(c));
    std::fclose(f);
  }
  return out;
}

inline void WriteFileBytes(const std::string& path, const std::vector<BYTE>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  // ASSERT_NE can only stand in a function returning void, and it leaves just this function: the
  // caller goes on with the failure recorded.
  ASSERT_NE(f, nullptr) << path;
  // With no bytes the write is skipped, but the file has been created and stays empty.
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

}  // namespace designtest
