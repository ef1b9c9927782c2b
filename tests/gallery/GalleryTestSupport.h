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

#include <QTemporaryDir>

#include "platform/image/xImage.h"
#include "platform/system/MessageBox.h"
#include "platform/window/WinApp.h"
#include "platform/window/WndPrivate.h"
#include "res/CommandIds.h"
#include "res/Resources.h"
#include "shell/ImageGallery.h"
#include "shell/ImageGalleryWorkers.h"
#include "shell/MainFrame.h"
#include "shell/Tavrel6App.h"
#include "tests/ProgramSession.h"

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

// A label that records what the tiles and the canvas's drop target ask.
class RecordingLabel : public CThumbnailLabel {
 public:
  void SelectPartForThumbnail(BOOL) override { ++m_nSelects; }
  BOOL SetBackgroundImage(const CString& path) override {
    m_strBackground = path;
    return TRUE;
  }
  BOOL RemoveBackground() override {
    ++m_nRemoved;
    return TRUE;
  }
  BOOL DropImage(const CString& path, const RECT& rect) override {
    m_strDropped = path;
    m_rcDropped = rect;
    ++m_nDrops;
    return TRUE;
  }
  void SetMenuImagePath(const CString& path) override { m_strMenuPath = path; }
  BOOL TakeImageTip() override { return FALSE; }
  void ImageTipShown(BOOL) override {}
  int m_nSelects = 0, m_nRemoved = 0, m_nDrops = 0;
  CString m_strBackground, m_strMenuPath, m_strDropped;
  CRect m_rcDropped;
};

// Runs the event loop until the gallery's workers, its restart and its
// timers are done (at most 20 s).
inline bool Settle(CImageGallery& gallery) {
  for (int i = 0; i < 20000; ++i) {
    CWinApp::PumpMessages();
    if (!gallery.Workers().IsBusy() && !gallery.IsRestartPending() && !gallery.Workers().m_bGallerySearch.load() &&
        !gallery.Workers().m_bThumbsChanged.load())
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

inline void Pump(int times) {
  for (int i = 0; i < times; ++i) {
    CWinApp::PumpMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// The program's start-up for the panel's tests: its resources, image lists
// and fonts, a private profile without a settings file, message boxes
// recorded instead of shown, and a shown main frame with its panels.
class ProgramFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_session.IsValid());
    ASSERT_TRUE(m_frame.LoadFrame(IDR_MAIN_MENU));
    theApp.m_pMainWnd = &m_frame;
    m_frame.MoveWindow(0, 0, 1000, 700);
    m_frame.ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    theApp.m_pMainWnd = nullptr;
    m_frame.DestroyWindow();
  }
  CImageBar& Bar() { return m_frame.m_wndImageBar; }

  programtest::ProgramSession m_session{"VinacleGalleryTest", true};
  CMainFrame m_frame;
};

constexpr const char* kAllPictures = "*.jpg;*.jpeg;*.bmp;*.dib;*.gif;*.tif;*.tiff;*.png;*.ico;*.wmf;*.emf";

}  // namespace gallerytest
