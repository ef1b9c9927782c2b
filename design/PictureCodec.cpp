/*
 * Reads picture blocks and turns their bytes into pictures through one replaceable codec, either
 * at once or on worker threads. ReadPictureBlock decodes on the spot, while a CPictureBatch queues
 * jobs that its workers take in order under a lock and decode outside it. The items receive queued
 * pictures only in Finish, after the workers are joined, so they must outlive the batch or its
 * last Finish. The current batch is kept per thread and batches nest, each restoring the one
 * before it.
 */
#include "design/PictureCodec.h"

#include <algorithm>
#include <memory>
#include <system_error>

#include "design/RichChild.h"
#include "platform/image/xImage.h"

namespace {

// The imaging kit.
class CKitPictureCodec : public CPictureCodec {
 public:
  CxImage* Decode(const BYTE* data, DWORD size, int code) override {
    if (!data || size == 0) return nullptr;
    auto image = std::make_unique<CxImage>();
    // Codes outside the known range are decoded as unknown instead of being refused.
    const DWORD type = code < 0 || code > PICTURE_UNKNOWN ? CXIMAGE_FORMAT_UNKNOWN : static_cast<DWORD>(code);
    if (!image->Decode(data, size, type) || !image->IsValid()) return nullptr;
    return image.release();
  }
  BOOL Encode(const CxImage* image, int code, std::vector<BYTE>& out) override {
    out.clear();
    if (!image || !image->IsValid()) return FALSE;
    // Encoding reads the picture only; the kit's call is not const.
    return const_cast<CxImage*>(image)->Encode(out, static_cast<DWORD>(code)) && !out.empty();
  }
  int GetType(const CxImage* image) override { return image ? static_cast<int>(image->GetType()) : -1; }
  CxImage* Clone(const CxImage* image) override { return image ? new CxImage(*image) : nullptr; }
  void Destroy(CxImage* image) override { delete image; }
  bool DecodesInParallel() const override { return true; }
};

CPictureCodec& DefaultCodec() {
  static CKitPictureCodec codec;
  return codec;
}

CPictureCodec* g_codec = nullptr;

}  // namespace
CPictureCodec& CPictureCodec::Get() { return g_codec ? *g_codec : DefaultCodec(); }

// The pointer is only borrowed: nothing here deletes it, so the caller keeps the codec alive while
// it is installed.
CPictureCodec* CPictureCodec::Set(CPictureCodec* codec) {
  CPictureCodec* previous = g_codec;
  g_codec = codec;
  return previous;
}

CPictureBlock ReadPictureBytes(CArchive& ar, std::unique_ptr<BYTE[]>& bytes) {
  CString codeLine, countLine;
  if (!ar.ReadString(codeLine) || !ar.ReadString(countLine)) throw CArchiveException(CArchiveException::endOfFile);
  CPictureBlock block;
  block.code = StrToInt(codeLine);
  const long count = StrToLong(countLine);
  if (count == 0) return block;
  // Checked before the allocation. The upper limit matters where long has 64 bits, because the
  // count is later narrowed to UINT and int.
  if (count < 0 || count > 0x7FFFFFFF || static_cast<ULONGLONG>(count) > ar.GetRemaining())
    throw CArchiveException(CArchiveException::endOfFile);
  bytes.reset(new BYTE[static_cast<std::size_t>(count)]);
  ar.ReadExact(bytes.get(), static_cast<UINT>(count));
  block.count = count;
  return block;
}

namespace {

// The picture of a block's bytes (null when they are none).
CxImage* DecodeBlock(const CPictureBlock& block, const BYTE* bytes) {
  const int decodeAs = (block.code < 0 || block.code > PICTURE_UNKNOWN) ? PICTURE_UNKNOWN : block.code;
  return CPictureCodec::Get().Decode(bytes, static_cast<DWORD>(block.count), decodeAs);
}

thread_local CPictureBatch* t_batch = nullptr;

}  // namespace

CPictureBlock ReadPictureBlock(CArchive& ar) {
  std::unique_ptr<BYTE[]> bytes;
  CPictureBlock block = ReadPictureBytes(ar, bytes);
  if (block.count == 0) return block;
  block.image = DecodeBlock(block, bytes.get());
  // Bytes in other formats are freed when this function returns.
  if (block.code == PICTURE_JPEG) block.jpegData = bytes.release();
  return block;
}

struct CPictureBatch::Job {
  CRichChild* item;
  CPictureBlock block;
  const BYTE* bytes;                // JPEG bytes belong to the item
  std::unique_ptr<BYTE[]> own;      // other bytes, freed once decoded
  CxImage* image = nullptr;
};

CPictureBatch::CPictureBatch() : m_pOuter(t_batch) { t_batch = this; }

CPictureBatch::~CPictureBatch() {
  Finish();
  t_batch = m_pOuter;
}

CPictureBatch* CPictureBatch::Current() { return t_batch; }

void CPictureBatch::Add(CRichChild* item, const CPictureBlock& block, std::unique_ptr<BYTE[]> bytes) {
  auto job = std::make_unique<Job>();
  job->item = item;
  job->block = block;
  // Taken before the bytes change owner below; the address stays valid either way.
  job->bytes = bytes.get();
  // Must come before the new bytes are stored, or they would be freed with the old picture.
  item->FreePicture();
  if (block.code == PICTURE_JPEG) {
    // Kept even when they do not decode, so that saving writes them back.
    item->m_pJpegData = bytes.release();
    item->m_nJpegSize = static_cast<int>(block.count);
  } else {
    job->own = std::move(bytes);
  }
  if (!CPictureCodec::Get().DecodesInParallel()) {
    item->m_pImage = DecodeBlock(job->block, job->bytes);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_jobs.push_back(std::move(job));
  }
  m_wake.notify_one();
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  // Starts at most one worker per call, up to the smallest of jobs, cores and 8: ten jobs on four
  // cores get four threads. If a start fails, the workers already running carry on with the queue.
  if (m_threads.size() < std::min<size_t>(m_jobs.size(), std::min(8u, cores))) {
    try {
      m_threads.emplace_back(&CPictureBatch::Work, this);
    } catch (const std::system_error&) {
      if (m_threads.empty()) throw;  // no worker at all: the read fails as it would for no memory
    }
  }
}

void CPictureBatch::Work() {
  std::unique_lock<std::mutex> lock(m_lock);
  for (;;) {
    m_wake.wait(lock, [&] { return m_closed || m_next < m_jobs.size(); });
    // Reached with no job left only once the batch is closed, so queued pictures are still decoded
    // after Finish begins.
    if (m_next == m_jobs.size()) return;
    // The reference survives Add growing the vector, since only the pointers move, not the jobs.
    Job& job = *m_jobs[m_next++];
    lock.unlock();
    CxImage* image = nullptr;
    try {
      image = DecodeBlock(job.block, job.bytes);
    } catch (...) {
      image = nullptr;  // no memory for this picture: the item shows none
    }
    job.own.reset();
    lock.lock();
    job.image = image;
  }
}

void CPictureBatch::Finish() {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_closed = true;
  }
  m_wake.notify_all();
  // Joining first makes the images complete and lets the jobs be read without the lock. The resets
  // below let the batch take new blocks.
  for (std::thread& t : m_threads) t.join();
  m_threads.clear();
  for (auto& job : m_jobs) job->item->m_pImage = job->image;
  m_jobs.clear();
  m_next = 0;
  m_closed = false;
}

int PictureTypeFromExtension(const char* fileName) {
  CString name(fileName);
  int dot = name.ReverseFind('.');
  // A name without a dot is looked up whole, so "png" gives 2 just as "a.PNG" does.
  CString ext = dot < 0 ? name : name.Mid(dot + 1);
  ext.MakeLower();
  ext.Trim();
  struct Entry {
    const char* ext;
    int code;
  };
  static const Entry table[] = {{"bmp", 0}, {"dib", 0}, {"jpg", 1}, {"jpeg", 1}, {"png", 2}, {"ico", 3},
                                {"pcx", 4}, {"wmf", 5}, {"emf", 5}, {"gif", 6}, {"tif", 7}, {"tiff", 7}};
  for (const Entry& e : table)
    if (ext == e.ext) return e.code;
  return -1;
}
