#include "disc/Mp3Info.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr LONGLONG kSearchBytes = 100000;
constexpr int kHeaderSlack = 64;  // bytes read past the search window for the VBR headers

// Version bits: 0 MPEG 2.5, 1 reserved, 2 MPEG-2, 3 MPEG-1. Layer bits: 1 Layer
// III, 2 Layer II, 3 Layer I.
int Version(DWORD h) { return static_cast<int>((h >> 19) & 3); }
int Layer(DWORD h) { return static_cast<int>((h >> 17) & 3); }
bool Mono(DWORD h) { return ((h >> 6) & 3) == 3; }

DWORD BigEndian(const BYTE* p) {
  return static_cast<DWORD>(p[0]) << 24 | static_cast<DWORD>(p[1]) << 16 | static_cast<DWORD>(p[2]) << 8 | p[3];
}

// The size of an ID3v2 tag starting at p (10 bytes at least); 0 when p holds
// no such tag header.
LONGLONG Id3v2Size(const BYTE* p) {
  if (p[0] != 'I' || p[1] != 'D' || p[2] != '3' || p[3] == 0xFF || p[4] == 0xFF) return 0;
  for (int i = 6; i < 10; ++i)
    if (p[i] & 0x80) return 0;
  LONGLONG size = (static_cast<LONGLONG>(p[6]) << 21) | (p[7] << 14) | (p[8] << 7) | p[9];
  bool footer = p[3] >= 4 && (p[5] & 0x10);
  return 10 + size + (footer ? 10 : 0);
}

// The bits that stay the same in every frame of one stream: sync, version,
// layer and sample rate.
constexpr DWORD kStreamMask = 0xFFFE0C00u;

// The frames met in the windows walked: their bytes and play time, and
// whether any had a bit rate other than the first frame's.
struct FrameWalk {
  LONGLONG frames = 0;
  LONGLONG bytes = 0;
  double seconds = 0;
  bool otherRate = false;
};

int SamplesPerFrame(DWORD h) { return Layer(h) == 3 ? 384 : (Layer(h) == 1 && Version(h) != 3) ? 576 : 1152; }

// The length in bytes of the frame that header h starts; 0 when unknown.
int FrameBytes(DWORD h) {
  int rate = CMP3Info::GetSampleRate(h), kbits = CMP3Info::GetBitRate(h);
  if (rate <= 0 || kbits <= 0) return 0;
  int padding = static_cast<int>((h >> 9) & 1);
  if (Layer(h) == 3) return (12 * kbits * 1000 / rate + padding) * 4;
  return SamplesPerFrame(h) / 8 * kbits * 1000 / rate + padding;
}

// The longest frame of any version, layer and rate (Layer II of MPEG-2 at
// 160 kbit/s and 8000 Hz, padded), and the next header behind it.
constexpr int kFrameSlack = 2881 + 4;

// Walks the frames of first's stream that start in the first limit bytes of
// the n read; counting the frames that start in a window, whatever their
// length, keeps long frames from being missed more often than short ones.
// A frame counts when the next frame's header follows it, or when it ends
// the bytes read, so that stray sync bytes in the audio data are passed over.
void WalkFrames(const BYTE* p, std::size_t n, std::size_t limit, DWORD first, FrameWalk& walk) {
  auto belongs = [first](DWORD h) { return CMP3Info::IsValidHeader(h) && (h & kStreamMask) == (first & kStreamMask); };
  std::size_t i = 0;
  while (i < limit && i + 4 <= n) {
    DWORD h = BigEndian(p + i);
    std::size_t length = belongs(h) ? static_cast<std::size_t>(FrameBytes(h)) : 0;
    if (length == 0 || i + length > n || (i + length + 4 <= n && !belongs(BigEndian(p + i + length)))) {
      ++i;
      continue;
    }
    ++walk.frames;
    walk.bytes += static_cast<LONGLONG>(length);
    walk.seconds += static_cast<double>(SamplesPerFrame(h)) / CMP3Info::GetSampleRate(h);
    if (((h ^ first) >> 12 & 15) != 0) walk.otherRate = true;
    i += length;
  }
}

}  // namespace

BOOL CMP3Info::IsValidHeader(DWORD h) {
  if ((h & 0xFFE00000u) != 0xFFE00000u) return FALSE;
  if (Version(h) == 1 || Layer(h) == 0) return FALSE;
  int bitRateIndex = static_cast<int>((h >> 12) & 15);
  if (bitRateIndex == 0 || bitRateIndex == 15) return FALSE;
  if (((h >> 10) & 3) == 3) return FALSE;
  if ((h & 3) == 2) return FALSE;
  return TRUE;
}

int CMP3Info::GetSampleRate(DWORD h) {
  static const int rates[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
  int index = static_cast<int>((h >> 10) & 3);
  return index < 3 ? rates[Version(h)][index] : 0;
}

int CMP3Info::GetBitRate(DWORD h) {
  // [MPEG-1, MPEG-2 and 2.5][Layer I, II, III][index]
  static const int rates[2][3][16] = {
      {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
       {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
       {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
      {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
       {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
       {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}}};
  if (Layer(h) == 0 || Version(h) == 1) return 0;
  int table = Version(h) == 3 ? 0 : 1;
  int layer = 3 - Layer(h);  // 0 Layer I, 1 Layer II, 2 Layer III
  return rates[table][layer][(h >> 12) & 15];
}

CString CMP3Info::GetLength(const char* path) {
  m_dwHeader = 0;
  m_nFrames = -1;
  m_bVBR = FALSE;
  m_nFileSize = 0;
  m_nTagBytes = 0;
  m_fSeconds = 0;

  CFile file;
  if (!path || !file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return CString();
  std::vector<BYTE> window;
  LONGLONG start = 0, end = 0;
  try {
    m_nFileSize = static_cast<LONGLONG>(file.GetLength());
    // Tags in front of the audio: one or more ID3v2 tags.
    for (int tags = 0; tags < 8; ++tags) {
      BYTE head[10];
      file.Seek(start, CFile::begin);
      if (file.Read(head, sizeof head) < sizeof head) break;
      LONGLONG size = Id3v2Size(head);
      if (size == 0 || start + size > m_nFileSize) break;
      start += size;
    }
    end = m_nFileSize;
    if (end - start >= 128) {
      BYTE tag[3];
      file.Seek(end - 128, CFile::begin);
      if (file.Read(tag, 3) == 3 && std::memcmp(tag, "TAG", 3) == 0) end -= 128;
    }
    m_nTagBytes = start + (m_nFileSize - end);
    LONGLONG want = std::min<LONGLONG>(kSearchBytes + kHeaderSlack, end - start);
    window.resize(static_cast<std::size_t>(std::max<LONGLONG>(want, 0)));
    file.Seek(start, CFile::begin);
    UINT got = window.empty() ? 0 : file.Read(window.data(), static_cast<UINT>(window.size()));
    window.resize(got);
  } catch (const CException&) {
    return CString();
  }

  // The first valid frame header; it may start at byte 99996 of the audio.
  LONGLONG at = -1;
  for (LONGLONG p = 0; p + 4 <= kSearchBytes && p + 4 <= static_cast<LONGLONG>(window.size()); ++p) {
    DWORD h = BigEndian(window.data() + p);
    if (IsValidHeader(h)) {
      m_dwHeader = h;
      at = p;
      break;
    }
  }
  if (at < 0) return CString();
  DWORD h = m_dwHeader;
  bool mpeg1 = Version(h) == 3;

  // A Xing header sits behind the side information; a VBRI header 32 bytes
  // behind the frame header.
  LONGLONG frames = -1;
  LONGLONG xing = at + 4 + (mpeg1 ? (Mono(h) ? 17 : 32) : (Mono(h) ? 9 : 17));
  LONGLONG vbri = at + 4 + 32;
  if (xing + 12 <= static_cast<LONGLONG>(window.size()) && std::memcmp(window.data() + xing, "Xing", 4) == 0) {
    m_bVBR = TRUE;
    if (window[static_cast<std::size_t>(xing + 7)] & 1) frames = BigEndian(window.data() + xing + 8);
  } else if (vbri + 18 <= static_cast<LONGLONG>(window.size()) && std::memcmp(window.data() + vbri, "VBRI", 4) == 0) {
    m_bVBR = TRUE;
    frames = BigEndian(window.data() + vbri + 14);
  }
  m_nFrames = static_cast<int>(std::min<LONGLONG>(frames, std::numeric_limits<int>::max()));

  LONGLONG audio = m_nFileSize - m_nTagBytes;
  LONGLONG seconds = 0;
  if (!m_bVBR) {
    LONGLONG bitRate = GetBitRate(h);
    if (bitRate <= 0) return CString();
    seconds = (audio * 8 / 1000) / bitRate;
    m_fSeconds = static_cast<double>(audio) * 8 / 1000 / static_cast<double>(bitRate);
    // Frames of other bit rates make it a VBR file without a header: the
    // play time is the audio's bytes at the rate of the frames walked.
    FrameWalk walk;
    try {
      const LONGLONG reads = std::max(m_nSampleReads, 1), size = std::max(m_nSampleBytes, 64);
      std::vector<BYTE> buffer;
      if (end - start <= reads * size) {
        buffer.resize(static_cast<std::size_t>(end - start));
        file.Seek(start, CFile::begin);
        buffer.resize(file.Read(buffer.data(), static_cast<UINT>(buffer.size())));
        WalkFrames(buffer.data(), buffer.size(), buffer.size(), h, walk);
      } else {
        buffer.resize(static_cast<std::size_t>(size + kFrameSlack));
        for (LONGLONG k = 0; k < reads; ++k) {
          // Each window centred in its share of the audio.
          LONGLONG from = start + (end - start) * (2 * k + 1) / (2 * reads) - size / 2;
          from = std::clamp(from, start, end - size);
          file.Seek(from, CFile::begin);
          UINT got = file.Read(buffer.data(), static_cast<UINT>(std::min<LONGLONG>(size + kFrameSlack, end - from)));
          WalkFrames(buffer.data(), got, static_cast<std::size_t>(size), h, walk);
        }
      }
    } catch (const CException&) {
      walk = FrameWalk();
    }
    if (walk.otherRate && walk.bytes > 0) {
      m_fSeconds = static_cast<double>(audio) * walk.seconds / static_cast<double>(walk.bytes);
      seconds = static_cast<LONGLONG>(m_fSeconds);
    }
  } else {
    if (frames <= 0) return CString();
    int factor = Layer(h) == 3 ? 48 : (Layer(h) == 2 || mpeg1) ? 144 : 72;
    double average = static_cast<double>(audio) / static_cast<double>(frames);
    LONGLONG bitRate = static_cast<LONGLONG>(average * GetSampleRate(h) / (1000.0 * factor));
    if (bitRate <= 0) return CString();
    seconds = (audio * 8 / 1000) / bitRate;
    m_fSeconds = static_cast<double>(audio) * 8 / 1000 / static_cast<double>(bitRate);
  }
  if (seconds <= 0) return CString();
  CString text;
  text.Format("%lld:%02lld", static_cast<long long>(seconds / 60), static_cast<long long>(seconds % 60));
  return text;
}
