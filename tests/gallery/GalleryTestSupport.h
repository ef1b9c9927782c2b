// Folders of real pictures for the gallery's tests, made at test time from
// the committed fixtures (tests/data/image, tests/data/gallery) and the
// imaging kit's own encoders.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/image/xImage.h"
#include "shell/ImageGalleryWorkers.h"

namespace gallerytest {

namespace fs = std::filesystem;

// A fresh temporary folder, removed with the object.
class TempFolder {
 public:
  TempFolder() {
    const auto tick = std::chrono::steady_clock::now().time_since_epoch().count();
    m_path = fs::temp_directory_path() / ("vinacle-gallery-" + std::to_string(tick) + "-" +
                                          std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    fs::create_directories(m_path);
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(m_path, ec);
  }
  const fs::path& Path() const { return m_path; }
  std::string Str() const { return m_path.string(); }

 private:
  fs::path m_path;
};

inline fs::path ImageFixture(const char* name) { return fs::path(TEST_DATA_DIR) / "image" / name; }
inline fs::path GalleryFixture(const char* name) { return fs::path(TEST_DATA_DIR) / "gallery" / name; }

// A picture of two halves, top colour over bottom colour, saved by the kit.
inline bool SaveHalves(const fs::path& path, DWORD w, DWORD h, COLORREF top, COLORREF bottom, DWORD type) {
  CxImage img;
  if (!img.Create(w, h, 24)) return false;
  for (DWORD y = 0; y < h; ++y) {
    const COLORREF c = y < h / 2 ? top : bottom;
    BYTE* row = img.GetBits(h - 1 - y);
    for (DWORD x = 0; x < w; ++x) {
      row[3 * x] = GetBValue(c);
      row[3 * x + 1] = GetGValue(c);
      row[3 * x + 2] = GetRValue(c);
    }
  }
  return img.Save(path.string().c_str(), type);
}

// Waits until no worker runs (at most 30 s).
inline bool WaitIdle(const CGalleryWorkers& w) {
  for (int i = 0; i < 30000 && w.IsBusy(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return !w.IsBusy();
}

constexpr const char* kAllPictures = "*.jpg;*.jpeg;*.bmp;*.dib;*.gif;*.tif;*.tiff;*.png;*.ico;*.wmf;*.emf";

}  // namespace gallerytest
