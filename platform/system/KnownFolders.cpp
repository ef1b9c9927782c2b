/*
 * Finds the desktop's folders through Qt and the program's data folder through an override, a
 * search near the executable or a compiled-in default. AfxSetProgramFolder stores the override,
 * and both lookups read it under the same mutex. Creating a folder path is separate and uses the
 * system calls directly, so that it can report the level that failed.
 */
#include "platform/system/KnownFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <mutex>

#include <sys/stat.h>

#ifndef VINACLE_DATA_DIR
#define VINACLE_DATA_DIR "/usr/local/share/vinacle"
#endif

namespace {
std::mutex g_mutex;
CString g_program;
CString FromQ(const QString& s) { return CString(s.toLocal8Bit().toStdString()); }
}  // namespace

void AfxSetProgramFolder(const char* folder) {
  std::lock_guard<std::mutex> lock(g_mutex);
  // An empty g_program stands for no override, so null or "" brings back the search and the
  // default.
  g_program = folder ? folder : "";
  g_program.TrimRight('/');
}

CString AfxGetKnownFolder(KnownFolder folder, bool create) {
  QString path;
  switch (folder) {
    case KnownFolder::Documents: path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); break;
    case KnownFolder::Pictures: path = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation); break;
    case KnownFolder::LocalData: path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation); break;
    // This case returns from inside the switch, so create has no effect on the program folder.
    case KnownFolder::Program: {
      std::lock_guard<std::mutex> lock(g_mutex);
      return g_program.IsEmpty() ? CString(VINACLE_DATA_DIR) : g_program;
    }
  }
  if (path.isEmpty()) return CString();
  if (create) QDir().mkpath(path);
  CString out = FromQ(QDir::cleanPath(path));
  out.TrimRight('/');
  return out;
}

CString AfxFindProgramFolder(const char* programPath) {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // An override wins over anything found near programPath.
    if (!g_program.IsEmpty()) return g_program;
  }
  if (programPath && *programPath) {
    const QString dir = QFileInfo(QString::fromLocal8Bit(programPath)).absolutePath();
    const QString beside = dir + "/share/vinacle";
    // The folder counts only when it holds this design file; a share/vinacle folder without it is
    // passed over.
    if (QFileInfo::exists(beside + "/Default1.vnl")) return FromQ(QDir::cleanPath(beside));
    const QString share = QDir::cleanPath(dir + "/../share/vinacle");
    if (QFileInfo::exists(share + "/Default1.vnl")) return FromQ(share);
  }
  return CString(VINACLE_DATA_DIR);
}

CString AfxErrorText(int osError) { return CString(std::strerror(osError)); }

BOOL AfxCreateFolderPath(const char* path, CString* reason) {
  const std::string full = path ? path : "";
  if (full.empty()) {
    if (reason) *reason = "no folder was named";
    return FALSE;
  }
  // Each level from the top down; one that is there already is passed.
  std::size_t at = 0;
  while (at != std::string::npos) {
    // Searching from at + 1 skips a leading slash: "/a/b" gives "/a", then the whole path once
    // find returns npos, which also ends the loop.
    at = full.find('/', at + 1);
    const std::string level = full.substr(0, at);
    if (level.empty()) continue;
    struct stat st;
    if (::stat(level.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) continue;
      if (reason) reason->Format("\"%s\" is a file, not a folder", level.c_str());
      return FALSE;
    }
    // EEXIST is accepted because another process may make the folder between the stat and the
    // mkdir.
    if (::mkdir(level.c_str(), 0777) != 0 && errno != EEXIST) {
      if (reason) reason->Format("the folder \"%s\" could not be made: %s", level.c_str(), std::strerror(errno));
      return FALSE;
    }
  }
  return TRUE;
}
