// The profile store, the clipboard, shell open and help pages.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "WindowTestUtil.h"
#include "platform/files/File.h"
#include "platform/system/Clipboard.h"
#include "platform/system/Help.h"
#include "platform/system/KnownFolders.h"
#include "platform/system/ProfileStore.h"
#include "platform/system/ShellOpen.h"

namespace {

// Checks system services by round trip: values go in through the public calls and are read back
// through a second object or a later call. Files live in a temporary folder that each test makes
// for itself, and TempPath only builds a path in it, creating nothing. Shell opening and help
// pages end in one replaceable opener, so the test puts Record there and reads the targets from
// g_opened instead of launching a program. The opener, the program folder and XDG_DATA_HOME belong
// to the whole process, so the tests that set them put them back or clear them at their end.
CString TempPath(const QTemporaryDir& dir, const char* name) {
  return CString((dir.path() + "/" + name).toStdString());
}

TEST(ProfileStore, KeepsStringsNumbersAndBinaryAcrossReopening) {
  QTemporaryDir dir;
  // The folder sub does not exist yet, so writing has to create it as well as the file.
  const CString path = TempPath(dir, "sub/Vinacle.ini");
  {
    // The inner block ends this store before q opens the same path, so q can know only what
    // reached the file.
    CProfileStore p(path);
    EXPECT_EQ(p.GetString("Recent File List", "File1", "none"), "none");
    EXPECT_TRUE(p.WriteString("Recent File List", "File1", "/home/u/My Labels/caf\xE9.vnl"));
    // A line break or backslash written raw would upset a store that keeps one key per line, so
    // both must survive the trip.
    EXPECT_TRUE(p.WriteString("Recent File List", "File2", "line one\r\nline two\\x"));
    EXPECT_TRUE(p.WriteInt("Toolbars", "Count", -7));
    // The zero byte would end a C string and '=' also parts key from value; the length is passed,
    // so all five bytes must return.
    const BYTE blob[] = {0, 1, 0xFE, 0xFF, '='};
    EXPECT_TRUE(p.WriteBinary("Toolbars", "Bar0", blob, sizeof blob));
  }
  CProfileStore q(path);
  // Section and key are found whatever their case.
  EXPECT_EQ(q.GetString("recent file list", "FILE1"), "/home/u/My Labels/caf\xE9.vnl");
  EXPECT_EQ(q.GetString("Recent File List", "File2"), "line one\r\nline two\\x");
  EXPECT_EQ(static_cast<int>(q.GetInt("Toolbars", "Count", 0)), -7);
  std::vector<BYTE> data;
  ASSERT_TRUE(q.GetBinary("Toolbars", "Bar0", data));
  EXPECT_EQ(data, (std::vector<BYTE>{0, 1, 0xFE, 0xFF, '='}));
  // A null string removes the key, so the next read falls back to its default.
  EXPECT_TRUE(q.WriteString("Recent File List", "File1", nullptr));
  EXPECT_EQ(q.GetString("Recent File List", "File1", "gone"), "gone");
  EXPECT_TRUE(q.RemoveSection("Toolbars"));
  EXPECT_EQ(q.GetInt("Toolbars", "Count", 3), 3u);
}

TEST(ProfileStore, ReadsADamagedFileAsFarAsItIsSound) {
  QTemporaryDir dir;
  const CString path = TempPath(dir, "bad.ini");
  {
    std::ofstream f(path.GetString(), std::ios::binary);
    // Good must be found although broken lines stand before and after it. G is no hex digit, so
    // Bin fails as a whole, and 12abc yields the default 5 rather than 12.
    f << "garbage line\n=novalue\n[Sec]\nGood=1\nBin=0G\nNum=12abc\n[unterminated\nKey=2\n";
    // The length is given because the first byte is zero, where a string insertion would stop.
    f.write("\0\x01\x02", 3);
  }
  CProfileStore p(path);
  EXPECT_EQ(p.GetString("Sec", "Good"), "1");
  std::vector<BYTE> data;
  EXPECT_FALSE(p.GetBinary("Sec", "Bin", data));
  EXPECT_EQ(p.GetInt("Sec", "Num", 5), 5u);
}

TEST(Clipboard, CarriesTextBitmapsAndTheRegisteredFormat) {
  EnsureTestApp();
  const UINT design = RegisterClipboardFormat("Vinacle300");
  EXPECT_GE(design, 0xC000u);
  EXPECT_EQ(RegisterClipboardFormat("Vinacle300"), design);
  ASSERT_TRUE(OpenClipboard());
  // The clipboard is held by one opener at a time, so a second open fails until CloseClipboard.
  EXPECT_FALSE(OpenClipboard());
  ASSERT_TRUE(EmptyClipboard());
  const CString text = "Track 1\r\nCaf\xE9 \x80";
  // The extra byte is the closing zero of CF_TEXT; the comparison below reads the data back as a C
  // string and relies on it.
  std::vector<BYTE> bytes(text.GetString(), text.GetString() + text.GetLength() + 1);
  EXPECT_TRUE(SetClipboardData(CF_TEXT, bytes));
  const std::vector<BYTE> record = {1, 2, 3, 0, 255};
  EXPECT_TRUE(SetClipboardData(design, record));
  ASSERT_TRUE(CloseClipboard());

  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_TRUE(IsClipboardFormatAvailable(design));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
  std::vector<BYTE> back;
  ASSERT_TRUE(GetClipboardData(CF_TEXT, back));
  EXPECT_EQ(CString(reinterpret_cast<const char*>(back.data())), text);
  ASSERT_TRUE(GetClipboardData(design, back));
  EXPECT_EQ(back, record);

  // A 2 x 1 packed DIB, 24 bits, bottom-up.
  std::vector<BYTE> dib(40 + 8, 0);
  // Little-endian header fields: size 40, width 2, height 1, one plane, 24 bits. Two pixels take 6
  // bytes and a row is padded to a multiple of 4, hence the 8 bytes after the header.
  dib[0] = 40;
  dib[4] = 2;
  dib[8] = 1;
  dib[12] = 1;
  dib[14] = 24;
  const BYTE pixels[] = {0, 0, 255, 0, 255, 0};  // red, green (blue-green-red order)
  std::copy(std::begin(pixels), std::end(pixels), dib.begin() + 40);
  ASSERT_TRUE(OpenClipboard());
  EmptyClipboard();
  EXPECT_TRUE(SetClipboardData(CF_DIB, dib));
  CloseClipboard();
  ASSERT_TRUE(GetClipboardData(CF_DIB, back));
  ASSERT_GE(back.size(), 46u);
  EXPECT_EQ(back[4], 2);
  EXPECT_EQ(back[8], 1);
  EXPECT_EQ(back[40 + 2], 255);  // red of the first pixel
  EXPECT_EQ(back[43 + 1], 255);  // green of the second
  // A damaged record is refused.
  ASSERT_TRUE(OpenClipboard());
  EmptyClipboard();
  // Twelve bytes cannot hold even the 40-byte header.
  EXPECT_FALSE(SetClipboardData(CF_DIB, std::vector<BYTE>(12, 0xFF)));
  CloseClipboard();
}

std::vector<CString> g_opened;
bool Record(const CString& target) {
  g_opened.push_back(target);
  return true;
}

TEST(ShellOpen, OpensFilesThatExistAndAddressesOfKnownKinds) {
  QTemporaryDir dir;
  const CString file = TempPath(dir, "page.html");
  std::ofstream(file.GetString()) << "<html></html>";
  ShellOpener old = SetShellOpener(&Record);
  g_opened.clear();
  // As in Win32, a result above 32 means opened, 2 that the file was not found and 31 that nothing
  // handles the request. The refused calls must not reach the opener, which the list below
  // confirms.
  EXPECT_GT(ShellExecute(nullptr, "open", file, nullptr, nullptr, SW_SHOWMAXIMIZED), 32);
  EXPECT_GT(ShellExecute(nullptr, "open", "https://example.org/labels", nullptr, nullptr, SW_SHOW), 32);
  EXPECT_EQ(ShellExecute(nullptr, "open", TempPath(dir, "missing.html"), nullptr, nullptr, SW_SHOW), 2);
  EXPECT_EQ(ShellExecute(nullptr, "open", "javascript:alert(1)", nullptr, nullptr, SW_SHOW), 2);
  EXPECT_EQ(ShellExecute(nullptr, "open", "ftp://host/x", nullptr, nullptr, SW_SHOW), 31);
  EXPECT_EQ(ShellExecute(nullptr, "print", file, nullptr, nullptr, SW_SHOW), 31);
  EXPECT_EQ(g_opened, (std::vector<CString>{file, "https://example.org/labels"}));

  // Help: the pages beside the help file, by context id.
  const CString help = TempPath(dir, "vinacle.chm");
  // The three results in turn: -1 while the page folder is absent, 0 when the folder has no page
  // for the id, 1 when the page was opened.
  EXPECT_EQ(AfxHtmlHelpContext(nullptr, help, 1), -1);
  QDir().mkpath(dir.path() + "/vinacle");
  std::ofstream((dir.path() + "/vinacle/19.html").toStdString()) << "print";
  EXPECT_EQ(AfxHtmlHelpContext(nullptr, help, 20), 0);
  EXPECT_EQ(AfxHtmlHelpContext(nullptr, help, 19), 1);
  EXPECT_EQ(g_opened.back(), TempPath(dir, "vinacle/19.html"));
  SetShellOpener(old);
}

TEST(KnownFolders, FollowTheDesktopAndTheInstalledDataFolder) {
  EnsureTestApp();
  qputenv("XDG_DATA_HOME", "/tmp/vinacle-known-folders-data");
  const CString data = AfxGetKnownFolder(KnownFolder::LocalData, true);
  EXPECT_EQ(data, "/tmp/vinacle-known-folders-data");
  EXPECT_TRUE(FolderExists(data));
  EXPECT_FALSE(AfxGetKnownFolder(KnownFolder::Documents).IsEmpty());
  // The closing slash is dropped from the answer, so callers can append "/name".
  AfxSetProgramFolder("/opt/vinacle/share/vinacle/");
  EXPECT_EQ(AfxGetKnownFolder(KnownFolder::Program), "/opt/vinacle/share/vinacle");
  AfxSetProgramFolder(nullptr);
  EXPECT_FALSE(AfxGetKnownFolder(KnownFolder::Program).IsEmpty());
  qunsetenv("XDG_DATA_HOME");
}

}  // namespace
