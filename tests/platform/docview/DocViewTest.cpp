// The document framework: recent files in the profile, the command line,
// the single-document template.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/docview/Document.h"
#include "platform/window/Wnd.h"

namespace {

TEST(RecentFileList, NewestFirstFourAtMostCaseSensitive) {
  // With room for four names, the fifth Add pushes out the oldest, "/a/1.vnl".
  CRecentFileList list(4);
  for (const char* p : {"/a/1.vnl", "/a/2.vnl", "/a/3.vnl", "/a/4.vnl", "/a/5.vnl"}) list.Add(p);
  ASSERT_EQ(list.GetCount(), 4);
  EXPECT_EQ(std::string(list[0]), "/a/5.vnl");
  EXPECT_EQ(std::string(list[3]), "/a/2.vnl");
  // A name already there moves to the top; one differing in case does not.
  list.Add("/a/3.vnl");
  // The list stood at 3, 5, 4, 2 after the move. This name counts as new, goes on top and pushes
  // out "/a/2.vnl", while "/a/4.vnl" stays.
  list.Add("/A/4.VNL");
  EXPECT_EQ(std::string(list[0]), "/A/4.VNL");
  EXPECT_EQ(std::string(list[1]), "/a/3.vnl");
  EXPECT_EQ(std::string(list[2]), "/a/5.vnl");
  EXPECT_EQ(std::string(list[3]), "/a/4.vnl");
  // Reading past the last name gives an empty string; unlike the arrays, the list does not throw.
  EXPECT_EQ(std::string(list[4]), "");
  list.Remove(0);
  EXPECT_EQ(list.GetCount(), 3);
}

TEST(RecentFileList, MenuTexts) {
  CRecentFileList list(4);
  list.Add("/home/u/Rock & Roll.vnl");
  // An ampersand in a menu text marks the shortcut key, so the one before the number stays single
  // and the one in the file name is doubled to show as itself. The folder is left out.
  EXPECT_EQ(std::string(list.GetDisplayName(0)), "&1 Rock && Roll.vnl");
  EXPECT_EQ(std::string(list.GetDisplayName(1)), "");
}

TEST(RecentFileList, StoredInTheProfileAndReadBack) {
  char tmpl[] = "/tmp/vinacle-mru-XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  const std::string file = dir + "/profile.ini";
  {
    // The inner scope ends the first store and list, so the names checked below have to come back
    // through profile.ini.
    CProfileStore profile(file.c_str());
    CRecentFileList list(4);
    list.Add("/x/one.vnl");
    list.Add("/x/two.vnl");
    list.WriteList(profile);
  }
  CProfileStore profile(file.c_str());
  // File1 holds the newest name, so the order in the profile is the order of the list.
  EXPECT_EQ(std::string(profile.GetString("Recent File List", "File1")), "/x/two.vnl");
  CRecentFileList back(4);
  back.ReadList(profile);
  ASSERT_EQ(back.GetCount(), 2);
  EXPECT_EQ(std::string(back[1]), "/x/one.vnl");
  // Fewer names later: the entries beyond them go from the profile.
  back.Remove(0);
  // One name is left, so File2 has to be deleted and not merely left unwritten; otherwise the next
  // start would bring the removed name back. The default "none" below tells a deleted entry from
  // an empty one.
  back.WriteList(profile);
  CProfileStore again(file.c_str());
  EXPECT_EQ(std::string(again.GetString("Recent File List", "File2", "none")), "none");
  std::system(("rm -rf '" + dir + "'").c_str());
}

TEST(CommandLine, FilesAndShellCommands) {
  struct Case {
    std::vector<const char*> args;
    CCommandLineInfo::ShellCommand command;
    const char* file;
    BOOL splash;
  };
  // Switches work with a dash or a slash, yet "/home/u/a b.vnl" is still taken as a file name.
  // Only the first file name counts, so "y.vnl" is dropped, and so is the printer name as far as
  // m_strFileName goes. After "--" even a name with a leading dash is a file.
  const std::vector<Case> cases = {
      {{}, CCommandLineInfo::FileNew, "", TRUE},
      {{"design.vnl"}, CCommandLineInfo::FileOpen, "design.vnl", TRUE},
      {{"/home/u/a b.vnl"}, CCommandLineInfo::FileOpen, "/home/u/a b.vnl", TRUE},
      {{"-p", "x.vnl"}, CCommandLineInfo::FilePrint, "x.vnl", TRUE},
      {{"/pt", "x.vnl", "Printer"}, CCommandLineInfo::FilePrintTo, "x.vnl", TRUE},
      {{"-nologo", "x.vnl", "y.vnl"}, CCommandLineInfo::FileOpen, "x.vnl", FALSE},
      {{"--", "-odd.vnl"}, CCommandLineInfo::FileOpen, "-odd.vnl", TRUE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // The list holds the arguments alone, without the program name, so an empty list means a plain
    // start with a new document.
    CStringArray args;
    for (const char* a : c.args) args.Add(a);
    CCommandLineInfo info;
    info.ParseCommandLine(args);
    EXPECT_EQ(info.m_nShellCommand, c.command);
    EXPECT_EQ(std::string(info.m_strFileName), c.file);
    EXPECT_EQ(info.m_bShowSplash, c.splash);
  }
}

// A document that records what the template asks of it: it counts the clearings, answers the save
// question with mayClose, and notes the path to open without touching the disk.
class CountingDoc : public CDocument {
 public:
  void DeleteContents() override { ++deletes; }
  BOOL SaveModified() override { return mayClose; }
  BOOL OnOpenDocument(const char* path) override {
    opened = path;
    return TRUE;
  }
  int deletes = 0;
  BOOL mayClose = TRUE;
  std::string opened;
};

TEST(SingleDocTemplate, MakesOneFrameAndReusesTheDocument) {
  CountingDoc doc;
  CWnd frame;
  int frames = 0, updates = 0;
  CSingleDocTemplate::Factory f;
  // The factories hand out addresses of local objects. These are declared before the template and
  // so outlive it, and the test relies on the template not deleting them.
  f.createDocument = [&]() -> CDocument* { return &doc; };
  f.createFrame = [&](CDocument*) -> CWnd* {
    ++frames;
    return &frame;
  };
  f.initialUpdate = [&](CDocument*, CWnd*) { ++updates; };
  CSingleDocTemplate tmpl(128, f);
  // The old path and the modified flag are set first, so the checks after the call prove that a
  // new document resets both.
  doc.SetPathName("/old.vnl", FALSE);
  doc.SetModifiedFlag();
  EXPECT_EQ(tmpl.OpenDocumentFile(nullptr), &doc);
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(doc.deletes, 1);
  EXPECT_EQ(std::string(doc.GetPathName()), "");
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(tmpl.GetFrame(), &frame);
  // A second new document asks first; a refusal keeps the document.
  doc.mayClose = FALSE;
  // An empty name asks for a new document just as a null one does. The refusal comes back as null,
  // and the unchanged count shows that the contents were not cleared first.
  EXPECT_EQ(tmpl.OpenDocumentFile(""), nullptr);
  EXPECT_EQ(doc.deletes, 1);
  doc.mayClose = TRUE;
  EXPECT_EQ(tmpl.OpenDocumentFile(nullptr), &doc);
  EXPECT_EQ(doc.deletes, 2);
  // The same document object is used again for a named file, and the frame count below shows that
  // createFrame ran only for the first call.
  EXPECT_EQ(tmpl.OpenDocumentFile("/x.vnl"), &doc);
  EXPECT_EQ(doc.opened, "/x.vnl");
  EXPECT_EQ(frames, 1);
}

TEST(SingleDocTemplate, AFrameThatFailsGivesNothing) {
  CountingDoc doc;
  CSingleDocTemplate::Factory f;
  f.createDocument = [&]() -> CDocument* { return &doc; };
  f.createFrame = [](CDocument*) -> CWnd* { return nullptr; };
  CSingleDocTemplate tmpl(128, f);
  // Without a frame the template also lets go of the document it had just obtained, so GetDocument
  // is null. The zero count shows that it gave up before clearing the contents.
  EXPECT_EQ(tmpl.OpenDocumentFile(nullptr), nullptr);
  EXPECT_EQ(tmpl.GetDocument(), nullptr);
  EXPECT_EQ(doc.deletes, 0);
}

TEST(Document, PathTitleAndTheRecentFileHook) {
  CDocument doc;
  std::vector<std::string> added;
  doc.SetRecentFileHook([&](const CString& p) { added.push_back(p.str()); });
  doc.SetPathName("/home/u/My Labels/cover.vnl");
  EXPECT_EQ(std::string(doc.GetTitle()), "cover.vnl");
  // FALSE sets the path without calling the hook, so only the first name shows up in added.
  doc.SetPathName("/b.vnl", FALSE);
  EXPECT_EQ(added, std::vector<std::string>{"/home/u/My Labels/cover.vnl"});
  // A name without a slash has no folder to cut off and comes back whole.
  EXPECT_EQ(std::string(CDocument::FileNamePart("plain")), "plain");
}

}  // namespace
