#include "platform/media/Id3Tags.h"

#include <id3/field.h>
#include <id3/tag.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

struct CId3Tag::Impl {
  ID3_Tag tag;
  // Text frames of an ID3v2.4 tag, which id3lib does not read: frame id and
  // the frame's bytes (encoding byte first).
  std::vector<std::pair<std::string, std::string>> v24Frames;
};

namespace {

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
    default: {  // ISO-8859-1
      std::u16string latin1;
      for (std::size_t i = 0; i < size && bytes[i]; ++i) latin1 += static_cast<char16_t>(bytes[i]);
      return CString::FromUtf16(latin1);
    }
  }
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

std::uint32_t Syncsafe(const unsigned char* p) {
  return static_cast<std::uint32_t>((p[0] & 0x7F) << 21 | (p[1] & 0x7F) << 14 | (p[2] & 0x7F) << 7 | (p[3] & 0x7F));
}

// The text frames of an ID3v2.4 tag at the start of a file.
std::vector<std::pair<std::string, std::string>> ReadV24Frames(const char* path) {
  std::vector<std::pair<std::string, std::string>> frames;
  std::ifstream in(path, std::ios::binary);
  unsigned char header[10];
  if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return frames;
  if (header[0] != 'I' || header[1] != 'D' || header[2] != '3' || header[3] != 4) return frames;
  for (int i = 6; i < 10; ++i)
    if (header[i] & 0x80) return frames;
  std::uint32_t size = Syncsafe(header + 6);
  in.seekg(0, std::ios::end);
  std::streamoff fileSize = in.tellg();
  if (fileSize < 10 || size > static_cast<std::uint64_t>(fileSize) - 10) return frames;
  in.seekg(10, std::ios::beg);
  std::string tag(size, '\0');
  if (!in.read(tag.data(), size)) return frames;
  if (header[5] & 0x80) tag = RemoveUnsync(tag);
  std::size_t at = 0;
  if (header[5] & 0x40) {  // extended header: its size counts itself
    if (tag.size() < 4) return frames;
    std::uint32_t ext = Syncsafe(reinterpret_cast<const unsigned char*>(tag.data()));
    if (ext < 6 || ext > tag.size()) return frames;
    at = ext;
  }
  while (at + 10 <= tag.size()) {
    const auto* f = reinterpret_cast<const unsigned char*>(tag.data() + at);
    if (f[0] == 0) break;  // padding
    std::string id(reinterpret_cast<const char*>(f), 4);
    std::uint32_t frameSize = Syncsafe(f + 4);
    int flags = f[9];
    at += 10;
    if (frameSize > tag.size() - at) break;
    std::string body = tag.substr(at, frameSize);
    at += frameSize;
    if (flags & 0x0C) continue;  // compressed or encrypted
    if (flags & 0x02) body = RemoveUnsync(body);
    if (flags & 0x01) {  // data length indicator
      if (body.size() < 4) continue;
      body.erase(0, 4);
    }
    if (id[0] == 'T' && !body.empty()) frames.emplace_back(id, body);
  }
  return frames;
}

}  // namespace

CId3Tag::CId3Tag() : m_p(std::make_unique<Impl>()) {}
CId3Tag::~CId3Tag() = default;

void CId3Tag::Clear() {
  m_p->tag.Clear();
  m_p->v24Frames.clear();
}

BOOL CId3Tag::Link(const char* path) {
  if (!path) return FALSE;
  Clear();
  m_p->tag.Link(path, static_cast<flags_t>(ID3TT_ALL));
  m_p->v24Frames = ReadV24Frames(path);
  return m_p->tag.NumFrames() > 0 || !m_p->v24Frames.empty();
}

BOOL CId3Tag::GetText(Frame frame, CString& text, int maxChars) const {
  text.Empty();
  ID3_Frame* found = m_p->tag.Find(frame == frameLeadArtist ? ID3FID_LEADARTIST : ID3FID_TITLE);
  if (!found) {
    const char* id = frame == frameLeadArtist ? "TPE1" : "TIT2";
    for (const auto& [frameId, body] : m_p->v24Frames) {
      if (frameId != id) continue;
      const auto* bytes = reinterpret_cast<const unsigned char*>(body.data());
      CString decoded = DecodeText(bytes[0], bytes + 1, body.size() - 1);
      text = decoded.GetLength() > maxChars ? decoded.Left(maxChars) : decoded;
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
    if (units && size) {
      const auto* raw = reinterpret_cast<const unsigned char*>(units);
      decoded = CString::FromUtf16(DecodeUtf16(raw, size, true));
    }
  } else {
    const char* raw = field->GetRawText();
    std::string bytes = raw ? std::string(raw, strnlen(raw, field->Size())) : std::string();
    if (encoding == ID3TE_UTF8) {
      decoded = CString::FromUtf8(bytes);
    } else {
      std::u16string latin1;
      for (unsigned char c : bytes) latin1 += static_cast<char16_t>(c);
      decoded = CString::FromUtf16(latin1);
    }
  }
  text = decoded.GetLength() > maxChars ? decoded.Left(maxChars) : decoded;
  return TRUE;
}
