#include "platform/media/Id3Tags.h"

#include <id3/field.h>
#include <id3/tag.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/File.h"

namespace {

// At most this much of an ID3v2 tag is read by our own reader.
constexpr std::uint32_t kMaxTagBytes = 16u << 20;

struct V2Tag {
  int major = 0;  // 0: no ID3v2 tag at the start of the file
  int flags = 0;
  std::uint32_t declaredSize = 0;
  bool complete = false;  // the whole declared tag lies within the file and was read
  std::string body;       // the bytes after the 10-byte header
};

std::uint32_t Syncsafe(const unsigned char* p) {
  return static_cast<std::uint32_t>((p[0] & 0x7F) << 21 | (p[1] & 0x7F) << 14 | (p[2] & 0x7F) << 7 | (p[3] & 0x7F));
}

std::uint32_t BigEndian32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

V2Tag ReadV2Tag(const char* path) {
  V2Tag tag;
  std::ifstream in(path, std::ios::binary);
  unsigned char header[10];
  if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return tag;
  if (header[0] != 'I' || header[1] != 'D' || header[2] != '3' || header[3] == 0xFF || header[4] == 0xFF) return tag;
  for (int i = 6; i < 10; ++i)
    if (header[i] & 0x80) return tag;
  tag.major = header[3];
  tag.flags = header[5];
  tag.declaredSize = Syncsafe(header + 6);
  in.seekg(0, std::ios::end);
  std::streamoff fileSize = in.tellg();
  std::uint64_t available = fileSize > 10 ? static_cast<std::uint64_t>(fileSize) - 10 : 0;
  std::uint64_t want = std::min<std::uint64_t>({std::uint64_t{tag.declaredSize}, available, std::uint64_t{kMaxTagBytes}});
  tag.body.resize(static_cast<std::size_t>(want));
  in.seekg(10, std::ios::beg);
  if (!in.read(tag.body.data(), static_cast<std::streamsize>(want))) tag.body.clear();
  tag.complete = tag.body.size() == tag.declaredSize;
  return tag;
}

bool FrameIdChar(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// id3lib's reader trusts a tag's structure (a frame flagged as compressed
// with a bogus size brings it down), so it only gets ID3v2.2 and ID3v2.3 tags
// whose frames are all plain and lie within the tag.
bool SafeForId3lib(const V2Tag& tag) {
  if (tag.major == 0) return true;
  if ((tag.major != 2 && tag.major != 3) || !tag.complete || (tag.flags & 0xC0)) return false;
  const std::size_t header = tag.major == 2 ? 6 : 10, idLength = tag.major == 2 ? 3 : 4;
  std::size_t at = 0;
  while (at + header <= tag.body.size()) {
    const auto* f = reinterpret_cast<const unsigned char*>(tag.body.data() + at);
    if (f[0] == 0) break;  // padding
    for (std::size_t i = 0; i < idLength; ++i)
      if (!FrameIdChar(f[i])) return false;
    std::size_t size = tag.major == 2 ? (static_cast<std::size_t>(f[3]) << 16 | f[4] << 8 | f[5]) : BigEndian32(f + 4);
    if (tag.major == 3 && (f[9] & 0xE0)) return false;  // compressed, encrypted or grouped
    if (size > tag.body.size() - at - header) return false;
    at += header + size;
  }
  return true;
}

std::string RemoveUnsync(const std::string& in) {
  std::string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    out += in[i];
    if (static_cast<unsigned char>(in[i]) == 0xFF && i + 1 < in.size() && in[i + 1] == 0) ++i;
  }
  return out;
}

// The text frames of an ID3v2.2, 2.3 or 2.4 tag: frame id (2.2 ids as their
// 2.3 names) and the frame's bytes, encoding byte first.
std::vector<std::pair<std::string, std::string>> TextFrames(const V2Tag& tag) {
  std::vector<std::pair<std::string, std::string>> frames;
  if (tag.major < 2 || tag.major > 4) return frames;
  std::string body = tag.body;
  if ((tag.flags & 0x80) && tag.major < 4) body = RemoveUnsync(body);
  std::size_t at = 0;
  if (tag.major >= 3 && (tag.flags & 0x40)) {  // extended header
    if (body.size() < 4) return frames;
    const auto* e = reinterpret_cast<const unsigned char*>(body.data());
    std::uint64_t ext = tag.major == 4 ? Syncsafe(e) : static_cast<std::uint64_t>(BigEndian32(e)) + 4;
    if (ext < 4 || ext > body.size()) return frames;
    at = static_cast<std::size_t>(ext);
  }
  const std::size_t header = tag.major == 2 ? 6 : 10;
  while (at + header <= body.size()) {
    const auto* f = reinterpret_cast<const unsigned char*>(body.data() + at);
    if (f[0] == 0) break;
    std::string id;
    std::uint64_t size = 0;
    int format = 0;
    if (tag.major == 2) {
      id.assign(reinterpret_cast<const char*>(f), 3);
      size = static_cast<std::uint64_t>(f[3]) << 16 | f[4] << 8 | f[5];
      id = id == "TP1" ? "TPE1" : id == "TT2" ? "TIT2" : id;
    } else {
      id.assign(reinterpret_cast<const char*>(f), 4);
      size = tag.major == 4 ? Syncsafe(f + 4) : BigEndian32(f + 4);
      format = f[9];
    }
    at += header;
    if (size > body.size() - at) break;
    std::string data = body.substr(at, static_cast<std::size_t>(size));
    at += static_cast<std::size_t>(size);
    if (tag.major == 3) {
      if (format & 0xC0) continue;  // compressed or encrypted
      if (format & 0x20) {          // group byte
        if (data.empty()) continue;
        data.erase(0, 1);
      }
    } else if (tag.major == 4) {
      if (format & 0x0C) continue;  // compressed or encrypted
      if (format & 0x40) {          // group byte
        if (data.empty()) continue;
        data.erase(0, 1);
      }
      if ((format & 0x02) || (tag.flags & 0x80)) data = RemoveUnsync(data);
      if (format & 0x01) {  // data length indicator
        if (data.size() < 4) continue;
        data.erase(0, 4);
      }
    }
    if (id[0] == 'T' && !data.empty()) frames.emplace_back(id, data);
  }
  return frames;
}

// UTF-16 text from bytes in the given order; a byte-order mark overrides it.
std::u16string DecodeUtf16(const unsigned char* bytes, std::size_t size, bool bigEndian) {
  std::size_t at = 0;
  if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    bigEndian = false;
    at = 2;
  } else if (size >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
    bigEndian = true;
    at = 2;
  }
  std::u16string text;
  for (; at + 1 < size; at += 2) {
    char16_t unit = bigEndian ? static_cast<char16_t>(bytes[at] << 8 | bytes[at + 1])
                              : static_cast<char16_t>(bytes[at + 1] << 8 | bytes[at]);
    if (unit == 0) break;
    text += unit;
  }
  return text;
}

CString DecodeLatin1(const unsigned char* bytes, std::size_t size) {
  std::u16string text;
  for (std::size_t i = 0; i < size && bytes[i]; ++i) text += static_cast<char16_t>(bytes[i]);
  return CString::FromUtf16(text);
}

CString DecodeText(int encoding, const unsigned char* bytes, std::size_t size) {
  switch (encoding) {
    case 1:  // UTF-16 with a byte-order mark
      return CString::FromUtf16(DecodeUtf16(bytes, size, false));
    case 2:  // UTF-16BE
      return CString::FromUtf16(DecodeUtf16(bytes, size, true));
    case 3: {  // UTF-8
      std::size_t n = 0;
      while (n < size && bytes[n]) ++n;
      return CString::FromUtf8(std::string_view(reinterpret_cast<const char*>(bytes), n));
    }
    default:  // ISO-8859-1
      return DecodeLatin1(bytes, size);
  }
}

CString Cut(const CString& text, int maxChars) { return text.GetLength() > maxChars ? text.Left(maxChars) : text; }

}  // namespace

struct CId3Tag::Impl {
  ID3_Tag tag;
  // The text frames as our own reader finds them, for tags that id3lib does
  // not read (ID3v2.4) or is not given.
  std::vector<std::pair<std::string, std::string>> frames;
};

CId3Tag::CId3Tag() : m_p(std::make_unique<Impl>()) {}
CId3Tag::~CId3Tag() = default;

void CId3Tag::Clear() {
  m_p->tag.Clear();
  m_p->frames.clear();
}

BOOL CId3Tag::Link(const char* path) {
  Clear();
  // Regular files only: opening a FIFO or device would block.
  if (!path || !FileExists(path)) return FALSE;
  V2Tag v2 = ReadV2Tag(path);
  bool safe = SafeForId3lib(v2);
  m_p->tag.Link(path, static_cast<flags_t>(safe ? ID3TT_ALL : ID3TT_ID3V1));
  m_p->frames = TextFrames(v2);
  return m_p->tag.NumFrames() > 0 || !m_p->frames.empty();
}

BOOL CId3Tag::GetText(Frame frame, CString& text, int maxChars) const {
  text.Empty();
  ID3_Frame* found = m_p->tag.Find(frame == frameLeadArtist ? ID3FID_LEADARTIST : ID3FID_TITLE);
  if (!found) {
    const char* id = frame == frameLeadArtist ? "TPE1" : "TIT2";
    for (const auto& [frameId, body] : m_p->frames) {
      if (frameId != id) continue;
      const auto* bytes = reinterpret_cast<const unsigned char*>(body.data());
      text = Cut(DecodeText(bytes[0], bytes + 1, body.size() - 1), maxChars);
      return TRUE;
    }
    return FALSE;
  }
  ID3_Field* field = found->GetField(ID3FN_TEXT);
  if (!field) return TRUE;
  ID3_TextEnc encoding = field->GetEncoding();
  CString decoded;
  if (encoding == ID3TE_UTF16 || encoding == ID3TE_UTF16BE) {
    // id3lib keeps double-byte text as big-endian bytes (the mark of the
    // file taken off); Size() counts those bytes.
    const unicode_t* units = field->GetRawUnicodeText();
    std::size_t size = field->Size() & ~static_cast<std::size_t>(1);
    if (units && size) decoded = CString::FromUtf16(DecodeUtf16(reinterpret_cast<const unsigned char*>(units), size, true));
  } else {
    const char* raw = field->GetRawText();
    std::size_t size = raw ? strnlen(raw, field->Size()) : 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(raw);
    decoded = encoding == ID3TE_UTF8 ? CString::FromUtf8(std::string_view(raw ? raw : "", size))
                                     : DecodeLatin1(bytes, size);
  }
  text = Cut(decoded, maxChars);
  return TRUE;
}
