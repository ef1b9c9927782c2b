#include "print/ExportJob.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "design/Tavrel6View.h"
#include "platform/files/File.h"
#include "platform/gdi/Gdi.h"
#include "platform/image/xImage.h"

namespace {

std::atomic<size_t> g_allocationLimit{0};

}  // namespace

CExportJob::CExportJob(int width, int height, int dpi, int type, const CString& path)
    : m_nWidth(width), m_nHeight(height), m_nDpi(dpi), m_nType(type), m_strPath(path) {}

CExportJob::~CExportJob() { Cancel(); }

void CExportJob::SetAllocationLimit(size_t bytes) { g_allocationLimit.store(bytes); }

int CExportJob::FileDpi(int dpi, int type) {
  if ((type == CXIMAGE_FORMAT_BMP || type == CXIMAGE_FORMAT_PNG) && (dpi == 300 || dpi == 600)) return dpi + 1;
  return dpi;
}

void CExportJob::StartAllocation() {
  m_state.store(kWorking, std::memory_order_release);
  m_alloc = std::thread([this] { Allocate(); });
}

void CExportJob::Allocate() {
  auto image = std::make_unique<CxImage>(CXIMAGE_FORMAT_BMP);
  const size_t limit = g_allocationLimit.load();
  const size_t bytes = (static_cast<size_t>(m_nWidth) * 3 + 3) / 4 * 4 * static_cast<size_t>(m_nHeight > 0 ? m_nHeight : 0);
  const bool fits = m_nWidth > 0 && m_nHeight > 0 && (limit == 0 || bytes <= limit);
  // The rows are left untouched: the save writes every byte of them when it
  // needs the image at all, so its pages become resident only then, after
  // the render's own have gone.
  if (fits && !m_bCancel.load() &&
      ximage::CreateUntouched(*image, static_cast<DWORD>(m_nWidth), static_cast<DWORD>(m_nHeight), 24,
                              CXIMAGE_FORMAT_BMP))
    m_pImage = std::move(image);
  m_state.store(kAllocated, std::memory_order_release);
}

bool CExportJob::Allocated() const { return m_pImage && m_pImage->IsValid(); }

void CExportJob::Abandon() {
  Join();
  m_pImage.reset();
  m_pBitmap.reset();
}

void CExportJob::StartSave(CBitmap* rendered) {
  if (m_alloc.joinable()) m_alloc.join();
  m_pBitmap.reset(rendered);
  m_nStage.store(1, std::memory_order_release);
  m_state.store(kWorking, std::memory_order_release);
  m_save = std::thread([this] { Save(); });
}

// The rendered bitmap into the image allocated for it: where the
// renderer's rounding gave a pixel more or less, the rows and columns both
// have, the rest white.
bool CExportJob::CopyRendered(CxImage& image) {
  BITMAP bm{};
  m_pBitmap->GetBitmap(&bm);
  if (!bm.bmBits || bm.bmBitsPixel != 24)
    return image.CreateFromHBITMAP(m_pBitmap->GetSafeHandle(), nullptr, FALSE);  // another bitmap: through the kit
  const DWORD w = std::min<DWORD>(static_cast<DWORD>(bm.bmWidth), image.GetWidth());
  const DWORD h = std::min<DWORD>(static_cast<DWORD>(bm.bmHeight), image.GetHeight());
  const BYTE* bits = static_cast<const BYTE*>(bm.bmBits);
  const size_t stride = image.GetEffWidth();
  for (DWORD y = 0; y < image.GetHeight(); ++y) {
    BYTE* row = image.GetBits(image.GetHeight() - 1 - y);
    const size_t copied = y < h ? static_cast<size_t>(w) * 3 : 0;
    if (copied) std::memcpy(row, bits + static_cast<size_t>(y) * bm.bmWidthBytes, copied);
    std::memset(row + copied, 255, stride - copied);
  }
  return true;
}

namespace {

struct Cancelled {};

void WriteAll(CSafeFile& file, const BYTE* data, size_t n) {
  while (n) {
    const UINT k = static_cast<UINT>(std::min<size_t>(n, 1u << 24));
    file.Write(data, k);
    data += k;
    n -= k;
  }
}

// The file the export goes to, beside its target; false with the reason
// when the job is cancelled or the file cannot be made.
bool OpenTarget(CSafeFile& file, const CString& path, const std::atomic<bool>& cancel, CString& error) {
  if (cancel.load()) {
    error = "cancelled";
    return false;
  }
  if (!file.Open(path, CFile::modeCreate | CFile::modeWrite)) {
    error = "cannot create file";
    return false;
  }
  return true;
}

// Puts the new file in the target's place.
bool CommitTarget(CSafeFile& file, CString& error) {
  if (file.Commit()) return true;
  error = "cannot write file";
  return false;
}

}  // namespace

// The renderer's top-down section encoded where it is, straight into the
// file as the encoder makes it: the image allocated for it is never
// touched, and the file's bytes are never whole in memory.
bool CExportJob::SaveRendered(const BITMAP& bm, int dpi, CString& error) {
  CSafeFile file;
  if (!OpenTarget(file, m_strPath, m_bCancel, error)) return false;
  const auto sink = [&](const BYTE* data, size_t n) {
    if (m_bCancel.load()) throw Cancelled{};
    WriteAll(file, data, n);
  };
  // The page is deleted once encoded: its rows go back to the system as the
  // encoder leaves them behind.
  const HBITMAP page = m_pBitmap->GetSafeHandle();
  const size_t stride = static_cast<size_t>(bm.bmWidthBytes);
  const auto rowsDone = [page, stride](DWORD first, DWORD end) {
    DiscardDIBSectionBytes(page, first * stride, (end - first) * stride);
  };
  std::string why;
  bool ok = false;
  try {
    ok = ximage::EncodeBgrRows(static_cast<const BYTE*>(bm.bmBits), static_cast<DWORD>(bm.bmWidth),
                               static_cast<DWORD>(bm.bmHeight), stride, dpi, dpi, static_cast<DWORD>(m_nType), sink,
                               why, rowsDone);
  } catch (const Cancelled&) {
    why = "cancelled";
  }
  m_pBitmap.reset();
  m_pImage.reset();
  if (ok && m_bCancel.load()) {
    ok = false;
    why = "cancelled";
  }
  if (!ok) {
    error = why.c_str();
    return false;  // the temporary file goes with file
  }
  return CommitTarget(file, error);
}

// Any other bitmap: copied into the image allocated for it, encoded, then
// written.
bool CExportJob::SaveThroughImage(int dpi, CString& error) {
  CxImage& image = *m_pImage;
  std::vector<BYTE> bytes;
  bool ok = CopyRendered(image);
  if (!ok) error = image.GetLastError();
  m_pBitmap.reset();
  if (ok) {
    image.SetXDPI(dpi);
    image.SetYDPI(dpi);
    ok = !m_bCancel.load() && image.Encode(bytes, static_cast<DWORD>(m_nType));
    if (!ok) error = image.GetLastError();
  }
  m_pImage.reset();
  if (!ok) return false;
  CSafeFile file;
  if (!OpenTarget(file, m_strPath, m_bCancel, error)) return false;
  WriteAll(file, bytes.data(), bytes.size());
  return CommitTarget(file, error);
}

void CExportJob::Save() {
  CString error;
  bool ok = false;
  try {
    const int dpi = FileDpi(m_nDpi, m_nType);
    BITMAP bm{};
    m_pBitmap->GetBitmap(&bm);
    if (bm.bmBits && bm.bmBitsPixel == 24 && bm.bmWidth == m_nWidth && bm.bmHeight == m_nHeight)
      ok = SaveRendered(bm, dpi, error);
    else
      ok = SaveThroughImage(dpi, error);
  } catch (const CFileException& e) {
    ok = false;
    error = e.m_cause == CFileException::diskFull ? "disk full" : "cannot write file";
  } catch (const std::exception& e) {
    ok = false;
    error = e.what();
  }
  m_pBitmap.reset();
  m_pImage.reset();
  m_strError = error;
  m_state.store(ok ? kSaved : kFailed, std::memory_order_release);
}

const char* CExportJob::Status() const {
  return m_nStage.load(std::memory_order_acquire) ? " Saving Image File" : " Creating Image File";
}

CString CExportJob::Error() const {
  return State() == kFailed ? m_strError : CString();
}

void CExportJob::Join() {
  if (m_alloc.joinable()) m_alloc.join();
  if (m_save.joinable()) m_save.join();
}

void CExportJob::Cancel() {
  m_bCancel.store(true);
  Join();
  m_pImage.reset();
  m_pBitmap.reset();
}

CBitmap* RenderExportPart(CTavrel6View& view, int part, int resolution, int border, int overlap) {
  static const char* const names[4] = {"Front Cover", "Back Cover", "Disc 1", "Disc 2"};
  if (part < 0 || part > 3) return nullptr;
  CBitmap* bitmap = view.RenderPage(part, resolution, border, overlap, RGB(255, 255, 255), 0);
  // The pictures stretched to the export's size are not kept past it.
  for (CObject* obj : view.m_items) {
    auto* item = static_cast<CRichChild*>(obj);
    if (!item || item->m_strPart != names[part] || !item->m_pScaledImage) continue;
    delete item->m_pScaledImage;
    item->m_pScaledImage = nullptr;
    view.ForgetImageCache(item);
  }
  return bitmap;
}

CSize ExportImageSize(CTavrel6View& view, int part, int dpi, int overlap) {
  static const char* const names[4] = {"Front Cover", "Back Cover", "Disc 1", "Disc 2"};
  if (part < 0 || part > 3) return CSize(0, 0);
  CRichChild* item = view.FindItem(names[part]);
  if (!item) return CSize(0, 0);
  const CRect r(item->GetDeviceRect(FALSE, overlap, 0, 0, 1.0f, 0, 0));
  return CSize(static_cast<int>(dpi * r.Width() * 0.001), static_cast<int>(dpi * r.Height() * 0.001));
}
