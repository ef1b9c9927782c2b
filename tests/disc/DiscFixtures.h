// Test fixtures of discs: tables of contents, CD-TEXT packs with their CRC,
// and a simulated machine installed for the length of a test.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "disc/CDReader.h"
#include "platform/cdrom/CdromSystem.h"
#include "platform/cdrom/SimulatedCdrom.h"

namespace discfixtures {

struct Track {
  BYTE control;  // ADR and control byte: 0x10 audio, 0x14 data
  int minute, second, frame;
};

// A READ TOC answer as a drive gives it (header and n + 1 descriptors), from
// the tracks and the lead-out.
inline std::vector<BYTE> MakeToc(int first, std::initializer_list<Track> tracks, Track leadOut) {
  int n = static_cast<int>(tracks.size());
  std::vector<BYTE> toc(4 + 8 * (n + 1), 0);
  int length = 2 + 8 * (n + 1);
  toc[0] = static_cast<BYTE>(length >> 8);
  toc[1] = static_cast<BYTE>(length);
  toc[2] = static_cast<BYTE>(first);
  toc[3] = static_cast<BYTE>(first + n - 1);
  int i = 0;
  auto put = [&](const Track& t, int number) {
    BYTE* d = toc.data() + 4 + 8 * i++;
    d[1] = t.control;
    d[2] = static_cast<BYTE>(number);
    d[5] = static_cast<BYTE>(t.minute);
    d[6] = static_cast<BYTE>(t.second);
    d[7] = static_cast<BYTE>(t.frame);
  };
  for (const Track& t : tracks) put(t, first + i);
  put(leadOut, 0xAA);
  return toc;
}

// The same in the caller's 804-byte buffer layout.
inline std::vector<BYTE> TocBuffer(const std::vector<BYTE>& toc) {
  std::vector<BYTE> buffer(TOC_BUFFER_SIZE, 0);
  std::copy(toc.begin(), toc.begin() + std::min<std::size_t>(toc.size(), buffer.size()), buffer.begin());
  return buffer;
}

inline std::vector<BYTE> LoadToc(const std::string& name) {
  return CSimulatedCdrom::LoadHexFile(std::string(TEST_DATA_DIR) + "/disc/toc/" + name);
}

// A CD-TEXT answer of tests/data/disc/cdtext (see make-cdtext.py there).
inline std::vector<BYTE> LoadCdText(const std::string& name) {
  return CSimulatedCdrom::LoadHexFile(std::string(TEST_DATA_DIR) + "/disc/cdtext/" + name);
}

// The CRC of a CD-TEXT pack: CRC-16 with the polynomial x^16 + x^12 + x^5 + 1
// over bytes 0 to 15, inverted, stored high byte first.
inline void SetPackCrc(BYTE* pack) {
  unsigned crc = 0;
  for (int i = 0; i < 16; ++i) {
    crc ^= static_cast<unsigned>(pack[i]) << 8;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? ((crc << 1) ^ 0x1021) : (crc << 1);
  }
  crc = ~crc & 0xFFFF;
  pack[16] = static_cast<BYTE>(crc >> 8);
  pack[17] = static_cast<BYTE>(crc);
}

struct Pack {
  BYTE type;
  BYTE track;
  std::string text;  // 12 bytes at most; shorter texts are padded with NULs
  BYTE block = 0;
  int sequence = -1;  // -1: the pack's position
  bool badCrc = false;
};

// The packs of one text type carrying the strings one after the other, each
// ended by a NUL, 12 bytes a pack, beginning at track firstTrack.
inline std::vector<Pack> PacksFor(BYTE type, int firstTrack, std::initializer_list<std::string> strings) {
  std::string all;
  std::vector<int> startTrack;  // track of the string that begins at each byte
  int track = firstTrack;
  for (const std::string& s : strings) {
    for (std::size_t i = 0; i <= s.size(); ++i) startTrack.push_back(track);
    all += s;
    all += '\0';
    ++track;
  }
  std::vector<Pack> packs;
  for (std::size_t at = 0; at < all.size(); at += 12) {
    // A pack names the track of the string its first byte belongs to.
    packs.push_back(Pack{type, static_cast<BYTE>(startTrack[at]), all.substr(at, 12)});
  }
  return packs;
}

// A READ TOC format 5 answer: the 4-byte header and the packs.
inline std::vector<BYTE> MakeCdText(const std::vector<Pack>& packs) {
  std::vector<BYTE> out(4, 0);
  for (std::size_t k = 0; k < packs.size(); ++k) {
    Pack p = packs[k];
    BYTE pack[18] = {};
    pack[0] = p.type;
    pack[1] = p.track;
    pack[2] = static_cast<BYTE>(p.sequence < 0 ? static_cast<int>(k) : p.sequence);
    pack[3] = static_cast<BYTE>((p.block & 7) << 4);
    for (std::size_t i = 0; i < 12 && i < p.text.size(); ++i) pack[4 + i] = static_cast<BYTE>(p.text[i]);
    SetPackCrc(pack);
    if (p.badCrc) pack[17] ^= 0xFF;
    out.insert(out.end(), pack, pack + 18);
  }
  int length = static_cast<int>(out.size()) - 2;
  out[0] = static_cast<BYTE>(length >> 8);
  out[1] = static_cast<BYTE>(length);
  return out;
}

// A path in the temporary folder that no other test run uses.
inline std::string UniqueTempPath(const std::string& stem) {
  static std::mt19937_64 random{std::random_device{}()};
  return (std::filesystem::temp_directory_path() / (stem + "-" + std::to_string(random()))).string();
}

// A FIFO at path, for searches that must pass it over. Whoever still waits to
// open it is let go when the FIFO goes, so a fault fails a test instead of
// hanging it.
class FifoTrap {
 public:
  explicit FifoTrap(std::filesystem::path path) : m_path(std::move(path)) { m_made = ::mkfifo(m_path.c_str(), 0644) == 0; }
  ~FifoTrap() {
    int fd = ::open(m_path.c_str(), O_RDWR | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
    std::error_code ec;
    std::filesystem::remove(m_path, ec);
  }
  FifoTrap(const FifoTrap&) = delete;
  FifoTrap& operator=(const FifoTrap&) = delete;
  bool Made() const { return m_made; }

 private:
  std::filesystem::path m_path;
  bool m_made = false;
};

// Installs a simulated machine for the scope's life.
class SimulatedMachine {
 public:
  SimulatedMachine() { m_previous = SetCdromSystem(&sim); }
  ~SimulatedMachine() { SetCdromSystem(m_previous); }
  SimulatedMachine(const SimulatedMachine&) = delete;
  SimulatedMachine& operator=(const SimulatedMachine&) = delete;
  CSimulatedCdrom sim;

 private:
  CCdromSystem* m_previous = nullptr;
};

}  // namespace discfixtures
