// The pictures of design files: decoding and encoding picture blocks by
// format code, and freeing and copying the picture objects items own. The
// imaging kit stands behind it; tests may install a codec of their own.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Core.h"

class CxImage;

// Image format codes of picture blocks and file extensions.
enum : int {
  PICTURE_BMP = 0,
  PICTURE_JPEG = 1,
  PICTURE_PNG = 2,
  PICTURE_ICO = 3,
  PICTURE_PCX = 4,
  PICTURE_WMF = 5,
  PICTURE_GIF = 6,
  PICTURE_TIFF = 7,
  PICTURE_UNKNOWN = 8,  // the decoder tries every format
};

class CPictureCodec {
 public:
  virtual ~CPictureCodec() = default;
  // A new picture, or null when the bytes are no picture of that format.
  virtual CxImage* Decode(const BYTE* data, DWORD size, int code) = 0;
  // Encodes in the format; FALSE when it cannot.
  virtual BOOL Encode(const CxImage* image, int code, std::vector<BYTE>& out) = 0;
  // The format the picture was decoded from.
  virtual int GetType(const CxImage* image) = 0;
  virtual CxImage* Clone(const CxImage* image) = 0;
  virtual void Destroy(CxImage* image) = 0;
  // Whether Decode may run on several threads at once.
  virtual bool DecodesInParallel() const { return false; }

  // The codec in use (the imaging kit unless replaced).
  static CPictureCodec& Get();
  // Installs a codec (null restores the default) and returns the previous one.
  static CPictureCodec* Set(CPictureCodec* codec);
};

// One picture block of a design file as read: its format code, the picture
// (null when the bytes are no picture the kit reads) and, for a JPEG block,
// its bytes, kept even when they did not decode. Picture and bytes belong to
// the caller.
struct CPictureBlock {
  int code = 0;
  long count = 0;
  CxImage* image = nullptr;
  BYTE* jpegData = nullptr;
};

// Reads the code line, the count line and the bytes. A count of 0 reads
// nothing more; a negative count or one past the end of the stream throws.
CPictureBlock ReadPictureBlock(CArchive& ar);
// The same without decoding: the bytes go to bytes (block.image stays null).
CPictureBlock ReadPictureBytes(CArchive& ar, std::unique_ptr<BYTE[]>& bytes);

class CRichChild;

// The picture blocks of one design being read, decoded on worker threads
// several at once, as the gallery renders its thumbnails. While one lives,
// it is the reading thread's current batch: the picture reader hands each
// block to it, and Finish (or the end of its life) waits for every picture
// and gives each item its own, in the order they came. A JPEG block's bytes
// go to its item at once. With a codec that cannot decode on several
// threads, Add decodes at once.
class CPictureBatch {
 public:
  CPictureBatch();
  ~CPictureBatch();
  CPictureBatch(const CPictureBatch&) = delete;
  CPictureBatch& operator=(const CPictureBatch&) = delete;

  // The batch of this thread, or null.
  static CPictureBatch* Current();
  void Add(CRichChild* item, const CPictureBlock& block, std::unique_ptr<BYTE[]> bytes);
  void Finish();

 private:
  struct Job;
  void Work();

  std::vector<std::unique_ptr<Job>> m_jobs;
  std::vector<std::thread> m_threads;
  std::mutex m_lock;
  std::condition_variable m_wake;
  size_t m_next = 0;  // the first job no worker has taken
  bool m_closed = false;
  CPictureBatch* m_pOuter;
};

// The format code of a file name's extension, -1 when it has none in the map.
int PictureTypeFromExtension(const char* fileName);
