#include "platform/files/File.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace {

CFileException::Cause CauseOf(int err) {
  switch (err) {
    case ENOENT: return CFileException::fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG: return CFileException::badPath;
    case EACCES:
    case EPERM:
    case EROFS: return CFileException::accessDenied;
    case ENOSPC:
    case EFBIG:
    case EDQUOT: return CFileException::diskFull;
    default: return CFileException::genericException;
  }
}

int OpenFlagsOf(UINT flags) {
  int o = O_CLOEXEC;
  if (flags & CFile::modeReadWrite) o |= O_RDWR;
  else if (flags & CFile::modeWrite) o |= O_WRONLY;
  else o |= O_RDONLY;
  if (flags & CFile::modeCreate) {
    o |= O_CREAT;
    if (!(flags & CFile::modeNoTruncate)) o |= O_TRUNC;
  }
  return o;
}

}  // namespace

CFile::CFile(const char* path, UINT flags) {
  CFileException error(CFileException::none, 0, path ? path : "");
  if (!Open(path, flags, &error)) throw error;
}

CFile::~CFile() {
  if (m_fd >= 0) ::close(m_fd);
}

BOOL CFile::Open(const char* path, UINT flags, CFileException* error) {
  if (m_fd >= 0) Close();
  m_strPath = path ? path : "";
  int fd;
  do {
    // Not blocking, so that a FIFO or device in the file's place cannot
    // hang the caller; it is refused below.
    fd = ::open(m_strPath, OpenFlagsOf(flags) | O_NONBLOCK, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    if (error) *error = CFileException(CauseOf(errno), errno, m_strPath.str());
    return FALSE;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // Folders, FIFOs, devices and sockets are no files to read or write.
    int err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    if (error) *error = CFileException(CFileException::accessDenied, err, m_strPath.str());
    return FALSE;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  m_fd = fd;
  return TRUE;
}

void CFile::Close() {
  if (m_fd < 0) return;
  int fd = m_fd;
  m_fd = -1;
  if (::close(fd) != 0 && errno != EINTR) ThrowOsError(errno);
}

void CFile::Abort() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

void CFile::ThrowOsError(int err) const { throw CFileException(CauseOf(err), err, m_strPath.str()); }

UINT CFile::Read(void* buffer, UINT count) {
  if (m_fd < 0) ThrowOsError(EBADF);
  UINT done = 0;
  auto* p = static_cast<char*>(buffer);
  while (done < count) {
    ssize_t n = ::read(m_fd, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowOsError(errno);
    }
    if (n == 0) break;
    done += static_cast<UINT>(n);
  }
  return done;
}

void CFile::Write(const void* buffer, UINT count) {
  if (m_fd < 0) ThrowOsError(EBADF);
  UINT done = 0;
  auto* p = static_cast<const char*>(buffer);
  while (done < count) {
    ssize_t n = ::write(m_fd, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowOsError(errno);
    }
    if (n == 0) ThrowOsError(ENOSPC);
    done += static_cast<UINT>(n);
  }
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
  if (m_fd < 0) ThrowOsError(EBADF);
  int whence = from == begin ? SEEK_SET : from == current ? SEEK_CUR : SEEK_END;
  off_t r = ::lseek(m_fd, offset, whence);
  if (r < 0) ThrowOsError(errno);
  return static_cast<ULONGLONG>(r);
}

ULONGLONG CFile::GetPosition() const {
  if (m_fd < 0) ThrowOsError(EBADF);
  off_t r = ::lseek(m_fd, 0, SEEK_CUR);
  if (r < 0) ThrowOsError(errno);
  return static_cast<ULONGLONG>(r);
}

ULONGLONG CFile::GetLength() const {
  if (m_fd < 0) ThrowOsError(EBADF);
  struct stat st;
  if (::fstat(m_fd, &st) != 0) ThrowOsError(errno);
  return static_cast<ULONGLONG>(st.st_size);
}

void CFile::SetLength(ULONGLONG length) {
  if (m_fd < 0) ThrowOsError(EBADF);
  if (::ftruncate(m_fd, static_cast<off_t>(length)) != 0) ThrowOsError(errno);
}

void CFile::Flush() {
  if (m_fd >= 0 && ::fsync(m_fd) != 0 && errno != EINVAL) ThrowOsError(errno);
}

void CFile::Remove(const char* path) {
  if (::unlink(path) != 0) throw CFileException(CauseOf(errno), errno, path);
}

void CFile::Rename(const char* from, const char* to) {
  if (::rename(from, to) != 0) throw CFileException(CauseOf(errno), errno, from);
}

// ---- CMemFile

CMemFile::CMemFile(UINT growBytes) { m_data.reserve(growBytes); }

CMemFile::CMemFile(const BYTE* data, UINT size) { Attach(data, size); }

void CMemFile::Attach(const BYTE* data, UINT size) {
  m_data.assign(data, data + size);
  m_pos = 0;
}

std::vector<BYTE> CMemFile::Detach() {
  std::vector<BYTE> out;
  out.swap(m_data);
  m_pos = 0;
  return out;
}

UINT CMemFile::Read(void* buffer, UINT count) {
  std::size_t n = std::min<std::size_t>(count, m_pos < m_data.size() ? m_data.size() - m_pos : 0);
  if (n) std::memcpy(buffer, m_data.data() + m_pos, n);
  m_pos += n;
  return static_cast<UINT>(n);
}

void CMemFile::Write(const void* buffer, UINT count) {
  if (m_pos + count > m_data.size()) m_data.resize(m_pos + count);
  if (count) std::memcpy(m_data.data() + m_pos, buffer, count);
  m_pos += count;
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from) {
  LONGLONG base = from == begin ? 0 : from == current ? static_cast<LONGLONG>(m_pos)
                                                      : static_cast<LONGLONG>(m_data.size());
  LONGLONG target = base + offset;
  if (target < 0) throw CFileException(CFileException::badPath, EINVAL, "memory file");
  m_pos = static_cast<std::size_t>(target);
  return m_pos;
}

void CMemFile::SetLength(ULONGLONG length) {
  m_data.resize(static_cast<std::size_t>(length));
  m_pos = std::min(m_pos, m_data.size());
}

// ---- CSafeFile

CSafeFile::~CSafeFile() { Discard(); }

BOOL CSafeFile::Open(const char* path, UINT /*flags*/, CFileException* error) {
  Discard();
  m_strTarget = path ? path : "";
  std::string tmpl = m_strTarget.str() + ".XXXXXX";
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) {
    if (error) *error = CFileException(CauseOf(errno), errno, m_strTarget.str());
    return FALSE;
  }
  // Keep the old file's permissions, or the usual ones for a new file.
  struct stat st;
  mode_t mode = 0666;
  if (::stat(m_strTarget, &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode &= ~mask;
  }
  ::fchmod(fd, mode);
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  m_fd = fd;
  m_strTemp = CString(tmpl);
  m_strPath = m_strTarget;
  return TRUE;
}

void CSafeFile::Discard() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  if (!m_strTemp.IsEmpty()) ::unlink(m_strTemp);
  m_strTemp.Empty();
}

void CSafeFile::Close() { Discard(); }
void CSafeFile::Abort() { Discard(); }

BOOL CSafeFile::Commit() {
  if (m_fd < 0 || m_strTemp.IsEmpty()) return FALSE;
  bool ok = ::fsync(m_fd) == 0;
  ok = (::close(m_fd) == 0) && ok;
  m_fd = -1;
  if (ok) ok = ::rename(m_strTemp, m_strTarget) == 0;
  if (!ok) {
    ::unlink(m_strTemp);
    m_strTemp.Empty();
    return FALSE;
  }
  m_strTemp.Empty();
  // Make the rename itself durable.
  int slash = m_strTarget.ReverseFind('/');
  CString folder = slash < 0 ? CString(".") : slash == 0 ? CString("/") : m_strTarget.Left(slash);
  int dfd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return TRUE;
}

BOOL FileExists(const char* path) {
  struct stat st;
  return ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

BOOL FolderExists(const char* path) {
  struct stat st;
  return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

BOOL CreateFolder(const char* path) {
  if (::mkdir(path, 0777) == 0) return TRUE;
  return errno == EEXIST && FolderExists(path);
}
