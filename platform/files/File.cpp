/*
 * Gives files over POSIX descriptors, a byte vector behind the same interface, and a save that
 * replaces its target only at the end. In CFile a failed system call's errno goes through CauseOf
 * into a CFileException, which Open hands back and the other members throw. An m_fd of -1 means
 * closed. A save runs Open, Write, Commit: bytes go to a temporary file beside the target, which
 * is synced and then renamed over it; without a successful Commit the temporary file is removed.
 */
#include "platform/files/File.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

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
    // EFBIG is what a write past the size limit reports once SIGXFSZ is ignored.
    case EFBIG:
    case EDQUOT: return CFileException::diskFull;
    default: return CFileException::genericException;
  }
}

int OpenFlagsOf(UINT flags) {
  int o = O_CLOEXEC;
  // modeRead is 0 and cannot be tested, so reading is what remains when neither write bit is set.
  if (flags & CFile::modeReadWrite) o |= O_RDWR;
  else if (flags & CFile::modeWrite) o |= O_WRONLY;
  else o |= O_RDONLY;
  if (flags & CFile::modeCreate) {
    o |= O_CREAT;
    if (!(flags & CFile::modeNoTruncate)) o |= O_TRUNC;
  }
  return o;
}

// A write past the file-size limit fails (EFBIG) instead of ending the
// program; a handler of the program's own is left in place.
void KeepFileSizeSignalFromEnding() {
  struct sigaction now {};
  // The null second argument only queries the current action. Ignoring the signal then holds for
  // the whole process.
  if (::sigaction(SIGXFSZ, nullptr, &now) == 0 && now.sa_handler == SIG_DFL) ::signal(SIGXFSZ, SIG_IGN);
}

CString FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // "a.txt" gives ".", "/a.txt" gives "/" and "/d/a.txt" gives "/d".
  if (slash == std::string::npos) return CString(".");
  return slash == 0 ? CString("/") : CString(path.substr(0, slash));
}

// The file a path names, through symbolic links, also a link to a file that
// is not there yet. ELOOP in *err for a chain that never ends.
std::string ResolveLinks(std::string path, int* err) {
  *err = 0;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    // A path that does not exist yet is returned as it stands, so a save through a dangling link
    // creates the file it names.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char target[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned length.
    const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
    if (n <= 0) return path;
    std::string next(target, static_cast<std::size_t>(n));
    // A relative target counts from the link's own folder: "/d/link" to "x/f" becomes "/d/x/f".
    if (next[0] != '/') {
      const std::size_t slash = path.rfind('/');
      if (slash != std::string::npos) next = path.substr(0, slash + 1) + next;
    }
    path = next;
  }
  *err = ELOOP;
  return path;
}

// Temporary files of a save are hidden and named after the program and the
// file they stand in for: ".<name>.vinacle-save-XXXXXX".
constexpr const char* kTempMark = ".vinacle-save-";
// Must equal the number of X's mkstemp fills in; RemoveLeftoverTemps relies on it to recognise
// names.
constexpr std::size_t kTempRandom = 6;

std::string TempPrefix(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  // The whole name stays within the file system's limit.
  const std::size_t room = NAME_MAX - 1 - std::strlen(kTempMark) - kTempRandom;
  // With NAME_MAX at 255 the room is 255 - 1 - 14 - 6 = 234 bytes.
  if (name.size() > room) name.resize(room);
  return "." + name + kTempMark;
}

// Removes what saves of the same file left behind (a save that was killed).
void RemoveLeftoverTemps(const std::string& target) {
  const CString folder = FolderOf(target);
  const std::string prefix = TempPrefix(target);
  DIR* dir = ::opendir(folder);
  if (!dir) return;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    // For "a.txt" the prefix has 1 + 5 + 14 = 20 bytes, so only names of 26 bytes that start with
    // it pass.
    if (name.size() != prefix.size() + kTempRandom || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string path = std::string(folder.GetString()) + "/" + name;
    struct stat st;
    // lstat does not follow links, so a link or folder with a matching name is left alone.
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
  }
  ::closedir(dir);
}

}  // namespace

CFile::CFile(const char* path, UINT flags) {
  CFileException error(CFileException::none, 0, path ? path : "");
  // The destructor does not run after a throwing constructor; a failed Open has already closed its
  // descriptor.
  if (!Open(path, flags, &error)) throw error;
}

CFile::~CFile() {
  if (m_fd >= 0) ::close(m_fd);
}

BOOL CFile::Open(const char* path, UINT flags, CFileException* error) {
  if (m_fd >= 0) Close();
  m_strPath = path ? path : "";
  if (flags & (modeWrite | modeReadWrite)) KeepFileSizeSignalFromEnding();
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
  // Zeroed, so that after a failed fstat the mode is no folder and the error becomes EINVAL.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // Folders, FIFOs, devices and sockets are no files to read or write.
    int err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    if (error) *error = CFileException(CFileException::accessDenied, err, m_strPath.str());
    return FALSE;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // Set only after the checks, so a failed Open leaves the object closed.
  m_fd = fd;
  return TRUE;
}

void CFile::Close() {
  if (m_fd < 0) return;
  int fd = m_fd;
  // Cleared before close, so that after a throw the destructor does not close the same number
  // again, which may by then belong to another file.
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
    // End of file, the only case in which fewer than count bytes are returned.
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
    // One call may take only part: if 4096 of 10000 bytes go, the next round offers the remaining
    // 5904.
    ssize_t n = ::write(m_fd, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowOsError(errno);
    }
    // No progress without an error would loop forever, so it is reported as a full disc.
    if (n == 0) ThrowOsError(ENOSPC);
    done += static_cast<UINT>(n);
  }
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
  if (m_fd < 0) ThrowOsError(EBADF);
  // Any value other than begin or current counts from the end.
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
  // ftruncate leaves the file position where it was; a longer length is filled with zeros.
  if (::ftruncate(m_fd, static_cast<off_t>(length)) != 0) ThrowOsError(errno);
}

void CFile::Flush() {
  // fsync gives EINVAL for a descriptor that cannot be synced, which is not treated as a failure.
  // A closed file is passed over without an error.
  if (m_fd >= 0 && ::fsync(m_fd) != 0 && errno != EINVAL) ThrowOsError(errno);
}

void CFile::Remove(const char* path) {
  if (::unlink(path) != 0) throw CFileException(CauseOf(errno), errno, path);
}

void CFile::Rename(const char* from, const char* to) {
  // An existing file at the new name is replaced.
  if (::rename(from, to) != 0) throw CFileException(CauseOf(errno), errno, from);
}

// ---- CMemFile

CMemFile::CMemFile(UINT growBytes) { m_data.reserve(growBytes); }

CMemFile::CMemFile(const BYTE* data, UINT size) { Attach(data, size); }

void CMemFile::Attach(const BYTE* data, UINT size) {
  // The bytes are copied, so the caller's buffer need not outlive this call.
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
  // With 10 bytes and position 8, asking for 5 gives 2. A position past the end gives 0; the plain
  // subtraction would wrap around.
  std::size_t n = std::min<std::size_t>(count, m_pos < m_data.size() ? m_data.size() - m_pos : 0);
  if (n) std::memcpy(buffer, m_data.data() + m_pos, n);
  m_pos += n;
  return static_cast<UINT>(n);
}

void CMemFile::Write(const void* buffer, UINT count) {
  // After a seek past the end the gap is filled with zeros: size 10, position 15 and 4 bytes give
  // size 19.
  if (m_pos + count > m_data.size()) m_data.resize(m_pos + count);
  if (count) std::memcpy(m_data.data() + m_pos, buffer, count);
  m_pos += count;
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from) {
  LONGLONG base = from == begin ? 0 : from == current ? static_cast<LONGLONG>(m_pos)
                                                      : static_cast<LONGLONG>(m_data.size());
  LONGLONG target = base + offset;
  // Checked before m_pos changes, so a refused seek keeps the old position.
  if (target < 0) throw CFileException(CFileException::badPath, EINVAL, "memory file");
  m_pos = static_cast<std::size_t>(target);
  return m_pos;
}

void CMemFile::SetLength(ULONGLONG length) {
  m_data.resize(static_cast<std::size_t>(length));
  // Unlike CFile, shortening pulls the position back to the new end.
  m_pos = std::min(m_pos, m_data.size());
}

// ---- CSafeFile

CSafeFile::~CSafeFile() { Discard(); }

BOOL CSafeFile::Open(const char* path, UINT /*flags*/, CFileException* error) {
  // A save still under way is dropped and its temporary file removed.
  Discard();
  KeepFileSizeSignalFromEnding();
  m_strPath = path ? path : "";
  auto fail = [&](int err) {
    if (error) *error = CFileException(CauseOf(err), err, m_strPath.str());
    return FALSE;
  };
  // Through a symbolic link the file it names is replaced; the link stays.
  int err = 0;
  const std::string target = ResolveLinks(m_strPath.str(), &err);
  if (err) return fail(err);
  struct stat st;
  const bool exists = ::stat(target.c_str(), &st) == 0;
  // A file the user may not write is not replaced, although the folder
  // would allow the rename.
  if (exists && S_ISREG(st.st_mode) && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
    return fail(errno);
  // In the target's own folder, because rename cannot cross file systems.
  std::string tmpl = std::string(FolderOf(target).GetString()) + "/" + TempPrefix(target) + std::string(kTempRandom, 'X');
  // mkstemp writes the chosen name into tmpl, which is stored below for Commit and Discard.
  const int fd = ::mkstemp(tmpl.data());
  if (fd < 0) return fail(errno);
  // Keep the old file's owner and permissions, or the usual ones for a new file.
  mode_t mode = 0666;
  if (exists) {
    // Another user's file: its group at least, else it becomes the user's.
    const bool kept = ::fchown(fd, st.st_uid, st.st_gid) == 0 || ::fchown(fd, static_cast<uid_t>(-1), st.st_gid) == 0;
    (void)kept;
    // Applied after the fchown calls, since a change of owner can clear the set-id bits.
    mode = st.st_mode & 07777;
  } else {
    // umask can only be read by setting it, so the old value is put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // A mask of 022 turns 0666 into 0644.
    mode &= ~mask;
  }
  ::fchmod(fd, mode);
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  m_fd = fd;
  m_nWritten = m_nSent = 0;
  m_strTemp = CString(tmpl);
  m_strTarget = CString(target);
  return TRUE;
}

void CSafeFile::Write(const void* buffer, UINT count) {
  constexpr ULONGLONG kSendEvery = 1u << 20;
  CFile::Write(buffer, count);
  m_nWritten += count;
  // With writes of 300000 bytes the fourth brings the unsent total to 1200000, past 1048576, and
  // starts the transfer.
  if (m_nWritten - m_nSent < kSendEvery) return;
  // Only a request to start: Commit's flush still waits for every byte.
  ::sync_file_range(m_fd, static_cast<off_t>(m_nSent), static_cast<off_t>(m_nWritten - m_nSent),
                    SYNC_FILE_RANGE_WRITE);
  m_nSent = m_nWritten;
}

void CSafeFile::Discard() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  // m_strTemp is empty after Commit, so destroying the object then removes nothing.
  if (!m_strTemp.IsEmpty()) ::unlink(m_strTemp);
  m_strTemp.Empty();
}

void CSafeFile::Close() { Discard(); }
void CSafeFile::Abort() { Discard(); }

BOOL CSafeFile::Commit() {
  if (m_fd < 0 || m_strTemp.IsEmpty()) return FALSE;
  // Synced before the rename; otherwise a crash could leave the target's name on incomplete data.
  bool ok = ::fsync(m_fd) == 0;
  // close stands on the left of && so that it also runs when fsync failed.
  ok = (::close(m_fd) == 0) && ok;
  m_fd = -1;
  // The rename replaces the target in one step: others see the old file or the new one, never a
  // part.
  if (ok) ok = ::rename(m_strTemp, m_strTarget) == 0;
  if (!ok) {
    ::unlink(m_strTemp);
    m_strTemp.Empty();
    return FALSE;
  }
  m_strTemp.Empty();
  RemoveLeftoverTemps(m_strTarget.str());
  // Make the rename itself durable.
  int dfd = ::open(FolderOf(m_strTarget.str()), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A failure here does not change the result, as the new contents are already in place.
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return TRUE;
}

BOOL FileExists(const char* path) {
  struct stat st;
  // stat follows links, so a link to a regular file counts too.
  return ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

BOOL FolderExists(const char* path) {
  struct stat st;
  return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

BOOL CreateFolder(const char* path) {
  if (::mkdir(path, 0777) == 0) return TRUE;
  // EEXIST also comes up when a file has the name, hence the second check. A missing parent folder
  // gives FALSE.
  return errno == EEXIST && FolderExists(path);
}
