// CExportJob: one export of a label part to an image file. An allocation
// worker makes the image the file is encoded from; the main thread renders
// the part and hands the bitmap over; a save worker encodes it where it is
// (into the image when the renderer's rounding gave another size) and
// writes the file safely (a temporary file renamed over the target), a PNG
// as it is made. The main thread learns of progress only by polling
// State(); the workers touch no window. The job owns its copy of the path,
// its image and the handed-over bitmap, and its destructor stops and joins
// the workers, so every way out frees everything.
#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "platform/Core.h"

struct BITMAP;
class CBitmap;
class CTavrel6View;
class CxImage;

class CExportJob {
 public:
  enum EState {
    kWorking = 0,    // a worker is busy (or nothing started)
    kAllocated = 1,  // the allocation worker is done: Allocated() tells how
    kSaved = 2,      // the file is written
    kFailed = 3,     // the save failed: Error() says why, the old file is whole
  };

  // width x height pixels at dpi (150, 300, 600), image kit format code
  // type (0 BMP, 1 JPEG, 2 PNG, 7 TIFF), written to path.
  CExportJob(int width, int height, int dpi, int type, const CString& path);
  ~CExportJob();
  CExportJob(const CExportJob&) = delete;
  CExportJob& operator=(const CExportJob&) = delete;

  // Starts the allocation worker; the state goes to kAllocated.
  void StartAllocation();
  // The hand-off word, read with acquire ordering.
  int State() const { return m_state.load(std::memory_order_acquire); }
  // After kAllocated: back to kWorking (the main thread took the result).
  void TakeAllocation() { m_state.store(kWorking, std::memory_order_release); }
  // After kAllocated: whether the image could be made.
  bool Allocated() const;
  // Frees the image (out of memory, or the render gave nothing).
  void Abandon();
  // Takes the rendered bitmap (the job deletes it) and starts the save
  // worker; the state goes to kSaved or kFailed.
  void StartSave(CBitmap* rendered);
  // The progress text of the title: " Creating Image File" until the save
  // worker starts, then " Saving Image File".
  const char* Status() const;
  // Why the save failed (valid once the state is kFailed).
  CString Error() const;
  // Stops the workers at their next step and waits for them; no file is
  // written after this returns (a rename in progress completes).
  void Cancel();

  // The horizontal and vertical resolution written into the file: BMP and
  // PNG at 300 and 600 dots per inch carry 301 and 601.
  static int FileDpi(int dpi, int type);
  // Test hook: images larger than this many bytes cannot be allocated (0:
  // no limit but the kit's own).
  static void SetAllocationLimit(size_t bytes);

 private:
  void Allocate();
  void Save();
  bool SaveRendered(const BITMAP& bm, int dpi, CString& error);
  bool SaveThroughImage(int dpi, CString& error);
  bool CopyRendered(CxImage& image);
  void Join();

  const int m_nWidth, m_nHeight, m_nDpi, m_nType;
  const CString m_strPath;
  std::unique_ptr<CxImage> m_pImage;  // allocation worker, then save worker
  std::unique_ptr<CBitmap> m_pBitmap;  // handed to the save worker
  CString m_strError;                  // written before kFailed is published
  std::atomic<int> m_state{kWorking};
  std::atomic<int> m_nStage{0};  // 0 creating, 1 saving
  std::atomic<bool> m_bCancel{false};
  std::thread m_alloc, m_save;
};

// Renders part 0-3 at resolution index 0-2 (150, 300, 600 dots per inch)
// with the border and overlap indices on white, for an export, and frees the
// scaled pictures that rendering left on the part's items. Null when the part
// cannot be rendered.
CBitmap* RenderExportPart(CTavrel6View& view, int part, int resolution, int border, int overlap);

// The size in pixels of part 0-3 grown by overlap thousandths of an inch on
// every side at dpi: dpi x width x 0.001, truncated; 0 x 0 for a part the
// design lacks. The file has this size whatever the renderer's rounding.
CSize ExportImageSize(CTavrel6View& view, int part, int dpi, int overlap);
