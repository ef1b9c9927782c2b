/*
 * Reads a picture file into memory and turns it into a CxImage, taking a cheaper path when the
 * bytes themselves look like a JPEG, whatever format code was passed. That path hands the codec a
 * scale request and gets the unscaled size back from it, while other data goes through
 * CxImage::Decode and reports the decoded size. The reported sizes start at zero and stay so on
 * failure.
 */
#include "platform/image/Thumbnail.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/image/Codecs.h"

namespace ximage {
namespace {

// Reads a regular file whole. Anything else (a FIFO, a device, a socket)
// is refused before a read could block.
bool ReadFileBytes(const char* path, std::vector<BYTE>& bytes, CxImage& out) {
  // O_NONBLOCK matters for the open itself: opening a FIFO with no writer would otherwise wait
  // here, before fstat can tell what the path is.
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    out.SetLastError("cannot open file");
    return false;
  }
  // Closes the descriptor on each return below, and also when resize throws.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    out.SetLastError("not a regular file");
    return false;
  }
  if (st.st_size < 0 || st.st_size > kMaxFileBytes) {
    out.SetLastError("file too large");
    return false;
  }
  bytes.resize(static_cast<size_t>(st.st_size));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // A file that shrank while read is taken as far as it goes.
  bytes.resize(done);
  return true;
}

}  // namespace

int ThumbnailScaleDenominator(long width, long height, long minLongSide) {
  const long longSide = std::max(width, height), shortSide = std::min(width, height);
  // Tries the strongest reduction first. For 4000 x 3000 and minLongSide 600, 8 gives 500 and is
  // too small, 4 gives 1000 x 750 and is returned.
  for (int d : {8, 4, 2}) {
    // libjpeg rounds the scaled sides up.
    const long scaledLong = (longSide + d - 1) / d, scaledShort = (shortSide + d - 1) / d;
    if (scaledLong >= minLongSide && scaledShort >= std::min(shortSide, 10L)) return d;
  }
  return 1;
}

bool LoadForThumbnail(const char* path, DWORD imagetype, long minLongSide, CxImage& out, long& fullWidth,
                      long& fullHeight) {
  fullWidth = fullHeight = 0;
  std::vector<BYTE> bytes;
  if (!path || !ReadFileBytes(path, bytes, out)) {
    out.Destroy();
    if (!path) out.SetLastError("no file name");
    return false;
  }
  if (Sniff(bytes.data(), bytes.size()) == CXIMAGE_FORMAT_JPG) {
    // Decoding into a separate picture keeps a half-decoded image out of the caller's object when
    // the codec throws.
    CxImage fresh;
    try {
      JpegScale scale;
      scale.minLongSide = minLongSide;
      DecodeJpeg(fresh, bytes.data(), bytes.size(), &scale);
      fullWidth = scale.fullWidth;
      fullHeight = scale.fullHeight;
    } catch (const CodecError& e) {
      out.Destroy();
      out.SetLastError(e.what());
      fullWidth = fullHeight = 0;
      return false;
    } catch (const std::bad_alloc&) {
      out.Destroy();
      out.SetLastError("not enough memory");
      fullWidth = fullHeight = 0;
      return false;
    }
    out = std::move(fresh);
    return true;
  }
  if (!out.Decode(bytes.data(), static_cast<DWORD>(bytes.size()), imagetype)) return false;
  fullWidth = static_cast<long>(out.GetWidth());
  fullHeight = static_cast<long>(out.GetHeight());
  return true;
}

}  // namespace ximage
