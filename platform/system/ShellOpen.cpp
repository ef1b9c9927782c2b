/*
 * Checks a target and passes it to a replaceable opener, by default Qt's desktop services. Files
 * must exist and addresses must have an accepted scheme before the opener is called; results above
 * 32 mean success.
 */
#include "platform/system/ShellOpen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "platform/files/File.h"
#include "platform/window/WndPrivate.h"

namespace {
bool OpenWithDesktop(const CString& target) {
  const QString t = QString::fromLocal8Bit(target.GetString());
  // A plain path must go through fromLocalFile, because characters such as "#" or "?" in it would
  // otherwise be parsed as parts of a URL.
  const QUrl url = t.contains("://") || t.startsWith("mailto:") ? QUrl(t) : QUrl::fromLocalFile(t);
  return QDesktopServices::openUrl(url);
}
ShellOpener g_opener = &OpenWithDesktop;
}  // namespace

ShellOpener SetShellOpener(ShellOpener opener) {
  ShellOpener old = g_opener;
  g_opener = opener ? opener : &OpenWithDesktop;
  return old;
}

INT_PTR ShellExecute(HWND, LPCTSTR verb, LPCTSTR file, LPCTSTR, LPCTSTR directory, int) {
  CString v(verb ? verb : "open");
  if (!v.IsEmpty() && v.CompareNoCase("open") != 0) return 31;
  CString target(file ? file : "");
  target.Trim();
  if (target.IsEmpty()) return 2;
  const bool address = target.Find("://") > 0 || target.Left(7).CompareNoCase("mailto:") == 0;
  if (!address) {
    // A relative path is joined to directory when one is given; an absolute path ignores it.
    if (target[0] != '/' && directory && *directory) target = CString(directory) + "/" + target;
    if (!FileExists(target) && !FolderExists(target)) return 2;
  } else {
    // Only addresses of these kinds are handed on.
    const CString lower = CString(target).MakeLower();
    // Find must return 0, so the scheme counts only at the very start of the target.
    if (lower.Find("http://") != 0 && lower.Find("https://") != 0 && lower.Find("mailto:") != 0 &&
        lower.Find("file://") != 0)
      return 31;
  }
  return g_opener(target) ? 42 : 31;
}
