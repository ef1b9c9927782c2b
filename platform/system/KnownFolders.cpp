#include "platform/system/KnownFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <mutex>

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
  g_program = folder ? folder : "";
  g_program.TrimRight('/');
}

CString AfxGetKnownFolder(KnownFolder folder, bool create) {
  QString path;
  switch (folder) {
    case KnownFolder::Documents: path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); break;
    case KnownFolder::Pictures: path = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation); break;
    case KnownFolder::LocalData: path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation); break;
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
    if (!g_program.IsEmpty()) return g_program;
  }
  if (programPath && *programPath) {
    const QString dir = QFileInfo(QString::fromLocal8Bit(programPath)).absolutePath();
    const QString beside = dir + "/share/vinacle";
    if (QFileInfo::exists(beside + "/Default1.vnl")) return FromQ(QDir::cleanPath(beside));
    const QString share = QDir::cleanPath(dir + "/../share/vinacle");
    if (QFileInfo::exists(share + "/Default1.vnl")) return FromQ(share);
  }
  return CString(VINACLE_DATA_DIR);
}
