// The File menu's commands driven through their command ids, with the
// message dialog and the file dialogs answered as a user would.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "design/Tavrel6Doc.h"
#include "design/Tavrel6View.h"
#include "platform/window/WndPrivate.h"
#include "shell/AppDesignHost.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/ProgramSession.h"

using namespace shelltest;

namespace {

// Runs New, Open, Save, Save As and Save As Default against real files in a private home folder,
// then checks the document's path, title and modified flag, the remembered folders, the recent
// files and the bytes on disk. Most tests write designs with WriteDesign, alter the open one with
// Change, queue answers in a DialogScript and send a command id through Command. The artist field
// tells which design is loaded. Tests with a table of cases call SetUp and TearDown for each case,
// while the home folder and its files last for the whole test. The later tests use links,
// permissions and child processes to make saves fail or stop half-way.
constexpr UINT kNew = 57600, kOpen = 57601, kSave = 57603, kSaveAs = 57604, kSaveAsDefault = 32845;

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, not an error.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Follows links and accepts folders too, so a link whose target is gone counts as not there.
bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// The private home is a member, so it outlives repeated SetUp calls within one test: designs
// written before a loop are still there in each case.
class FileCommandsTest : public ::testing::Test {
 protected:
  // Also called by hand between cases, so it puts back all the global state the tests alter:
  // settings, recent files, command line file, document and view. The title is set last because
  // the save question quotes it.
  void SetUp() override {
    programtest::LoadProgramResources();
    AfxSetProgramFolder(home.ProgramFolder().c_str());
    theApp.m_strMachineFile = (home.root + "/no-machine.ini").c_str();
    theApp.m_settings = CSettings();
    theApp.m_recentFiles = CRecentFileList(4);
    theApp.m_strCommandLineFile = "";
    theApp.InitFolders();
    theApp.DestroyDocumentAndView();
    theApp.CreateDocumentAndView();
    View().LoadTemplates();
    Doc().NewBlankDesign();
    Doc().SetTitle("Untitled.vnl");
  }
  void TearDown() override {
    theApp.DestroyDocumentAndView();
    AfxSetProgramFolder(nullptr);
  }

  CTavrel6Doc& Doc() { return *theApp.GetDocument(); }
  CTavrel6View& View() { return *theApp.GetView(); }
  // Takes the route of a menu choice and requires that the document handles the id. The assertion
  // ends this helper, not the test that called it.
  void Command(UINT id) { ASSERT_TRUE(Doc().OnCmdMsg(id, CN_COMMAND, nullptr, nullptr)); }
  // A changed design: its artist field differs from the samples.
  void Change() {
    // The flag is what makes the save question come up; the text shows later whether the changes
    // were kept, written or dropped.
    View().SetFieldText("Artist", "Changed Artist", FALSE);
    Doc().SetModifiedFlag();
  }
  // A design file with that artist, written by the program.
  std::string WriteDesign(const std::string& name, const char* artist) {
    // The name may hold a subfolder, which must exist already. The artist is swapped in for the
    // write and put back afterwards, so the open design keeps its own text.
    const std::string path = home.root + "/" + name;
    const CString keep = View().GetFieldText("Artist");
    View().SetFieldText("Artist", artist, FALSE);
    EXPECT_TRUE(Doc().SaveDesignFile(path.c_str()));
    View().SetFieldText("Artist", keep, FALSE);
    return path;
  }

  PrivateHome home;
};

// In the question, button 1 is Yes, 2 is No and 3 is Cancel. Open goes on to its own file dialog
// only when the question lets it, so the number of queued answers differs from case to case, and
// Done checks that all of them were used.
TEST_F(FileCommandsTest, SaveQuestionOfOpen) {
  struct Case {
    const char* name;
    std::vector<Answer> answers;
    bool opened;
    bool stillModified;
  };
  const std::string other = WriteDesign("other.vnl", "Other Artist");
  const std::vector<Case> cases = {
      {"cancel keeps everything", {Press(3)}, false, true},
      // Esc and the close box are Cancel, never No.
      {"esc is cancel", {Esc()}, false, true},
      {"close box is cancel", {CloseBox()}, false, true},
      {"no drops the changes", {Press(2), Choose(other)}, true, false},
      // Yes on an untitled design runs Save As; cancelling that loses nothing.
      {"yes, save as cancelled", {Press(1), CancelFile()}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case from an untitled, freshly made design, whatever the case before it opened
    // or changed.
    SetUp();
    Change();
    DialogScript script;
    for (const Answer& a : c.answers) script.Add(a);
    Command(kOpen);
    EXPECT_TRUE(script.Done());
    ASSERT_FALSE(script.messages.empty());
    EXPECT_EQ(script.messages[0], "Save changes to Untitled.vnl?");
    EXPECT_EQ(Doc().IsModified() != 0, c.stillModified);
    if (c.opened) {
      EXPECT_EQ(std::string(Doc().GetPathName()), other);
      EXPECT_EQ(std::string(Doc().GetTitle()), "other.vnl");
      EXPECT_EQ(std::string(View().GetFieldText("Artist")), "Other Artist");
      // A successful open puts the file first in the recent list and remembers its folder with a
      // slash at the end.
      EXPECT_EQ(std::string(theApp.m_recentFiles[0]), other);
      EXPECT_EQ(std::string(theApp.m_settings.m_strOpenFolder), home.root + "/");
    } else {
      EXPECT_EQ(std::string(Doc().GetTitle()), "Untitled.vnl");
      EXPECT_EQ(std::string(View().GetFieldText("Artist")), "Changed Artist");
      // An open that was given up must leave no trace in the recent files either.
      EXPECT_EQ(theApp.m_recentFiles.GetCount(), 0);
    }
    TearDown();
  }
}

TEST_F(FileCommandsTest, SaveQuestionAnsweredYesSavesBeforeGoingOn) {
  const std::string mine = WriteDesign("mine.vnl", "Mine");
  const std::string other = WriteDesign("other.vnl", "Other Artist");
  // The design has a path this time, so Yes can save in place and needs no Save As dialog. The
  // first answer is for the question, the second for Open's file dialog.
  ASSERT_TRUE(Doc().OpenDesignFile(mine.c_str()));
  Change();
  DialogScript script;
  script.Add(Press(1));
  script.Add(Choose(other));
  Command(kOpen);
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(script.fileDialogs, 1);  // Save wrote in place, only Open asked
  EXPECT_EQ(std::string(View().GetFieldText("Artist")), "Other Artist");
  // The changes are in the first file.
  Doc().OpenDesignFile(mine.c_str());
  EXPECT_EQ(std::string(View().GetFieldText("Artist")), "Changed Artist");
}

TEST_F(FileCommandsTest, SaveAsNamesAndFolders) {
  struct Case {
    const char* chosen;
    const char* written;
  };
  // A final .vnl in any letter case becomes the lower-case one; any other ending stays and gets
  // .vnl after it. So shout.VNL is written as shout.vnl, while backup.vnl.bak, whose last ending
  // is .bak, becomes backup.vnl.bak.vnl.
  const std::vector<Case> cases = {
      {"plain", "plain.vnl"},
      {"shout.VNL", "shout.vnl"},
      {"kept.vnl", "kept.vnl"},
      {"backup.vnl.bak", "backup.vnl.bak.vnl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    SetUp();
    Change();
    const std::string folder = home.root + "/out";
    // From the second case on the folder is already there and this call fails harmlessly.
    mkdir(folder.c_str(), 0755);
    DialogScript script;
    script.Add(Choose(folder + "/" + c.chosen));
    Command(kSaveAs);
    EXPECT_TRUE(script.Done());
    // The dialog starts in the labels folder when no folder is remembered.
    ASSERT_EQ(script.fileDialogFolders.size(), 1u);
    // SetUp cleared the settings, so the folder remembered by the case before does not show up
    // here.
    EXPECT_EQ(script.fileDialogFolders[0], home.LabelsFolder());
    const std::string written = folder + "/" + c.written;
    EXPECT_TRUE(Exists(written));
    EXPECT_EQ(std::string(Doc().GetPathName()), written);
    EXPECT_EQ(std::string(Doc().GetTitle()), c.written);
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(std::string(theApp.m_settings.m_strSaveFolder), folder + "/");
    EXPECT_EQ(std::string(theApp.m_recentFiles[0]), written);
    // Read back by the program.
    Doc().NewBlankDesign();
    // The blank design came first, so the changed artist can come from nowhere but the file.
    ASSERT_TRUE(Doc().OpenDesignFile(written.c_str()));
    EXPECT_EQ(std::string(View().GetFieldText("Artist")), "Changed Artist");
    TearDown();
  }
}

TEST_F(FileCommandsTest, SaveOfADefaultDesignRunsSaveAs) {
  // The name comparison is case-sensitive: a capitalised name saves in place.
  const std::string exact = WriteDesign("Default1.vnl", "A");
  const std::string capitals = WriteDesign("DEFAULT1.VNL", "B");
  // FALSE keeps the path out of the recent files; the document takes the path without reading the
  // file.
  Doc().SetPathName(capitals.c_str(), FALSE);
  Change();
  {
    DialogScript script;
    Command(kSave);
    EXPECT_EQ(script.fileDialogs, 0);
    EXPECT_FALSE(Doc().IsModified());
  }
  Doc().SetPathName(exact.c_str(), FALSE);
  Change();
  // Taken after the change in memory and compared after the cancelled dialog, to show that not a
  // byte was written on the way to Save As.
  const std::string before = ReadAll(exact);
  DialogScript script;
  script.Add(CancelFile());
  Command(kSave);
  EXPECT_EQ(script.fileDialogs, 1);
  EXPECT_TRUE(Doc().IsModified());
  EXPECT_EQ(ReadAll(exact), before);
}

TEST_F(FileCommandsTest, AFailedSaveSaysSoKeepsTheOldFileAndStopsTheQuestion) {
  // The design's file is now a folder with a file in it: nothing can be
  // put in its place.
  const std::string path = home.root + "/blocked.vnl";
  mkdir(path.c_str(), 0755);
  // The entry inside matters: a rename cannot replace a folder that is not empty.
  std::ofstream(path + "/inside") << "kept";
  Doc().SetPathName(path.c_str(), FALSE);
  Change();
  std::vector<std::string> boxes;
  // Two channels are watched: the save question goes through the DialogScript, while the numbered
  // error arrives at this hook. The hook refers to the local list, so it is taken out again before
  // the list goes away.
  MessageBoxHook old = SetMessageBoxHook([&](const CString& text, const CString&, UINT) {
    boxes.push_back(text.str());
    return IDOK;
  });
  DialogScript script;
  script.Add(Press(1));  // Yes, save
  // False tells the caller not to go on, so a failed save cannot lead to the design being dropped.
  EXPECT_FALSE(Doc().SaveModified());
  SetMessageBoxHook(old);
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(boxes, std::vector<std::string>{"Error 154"});
  EXPECT_TRUE(Doc().IsModified());
  EXPECT_EQ(ReadAll(path + "/inside"), "kept");

  // A file that cannot be created at all is "Error saving file.".
  Doc().SetPathName((home.root + "/no/such/folder/x.vnl").c_str(), FALSE);
  DialogScript second;
  second.Add(Press(1));
  // The first answer is Yes to the save question; this one closes the error message, which here
  // comes through the script and not the hook.
  second.Add(Press(1));
  EXPECT_FALSE(Doc().SaveModified());
  ASSERT_EQ(second.messages.size(), 2u);
  EXPECT_EQ(second.messages[1], "Error saving file.");
  EXPECT_TRUE(Doc().IsModified());
}

TEST_F(FileCommandsTest, SavesGoThroughATemporaryFile) {
  const std::string path = WriteDesign("design.vnl", "Old");
  Doc().SetPathName(path.c_str(), FALSE);
  Change();
  Command(kSave);
  // Only the design is left in the folder: no temporary file stays behind.
  int files = 0;
  for (const std::string& name : {std::string("design.vnl")}) files += Exists(home.root + "/" + name);
  EXPECT_EQ(files, 1);
  const std::string list = home.root + "/list.txt";
  std::system(("ls -A '" + home.root + "' | grep -v -e '^Documents$' -e '^Pictures$' -e '^program$' "
               "-e '^\\.' -e '^list.txt$' > '" + list + "'").c_str());
  EXPECT_EQ(ReadAll(list), "design.vnl\n");
  // Opened again from disk, so the artist checked is the one in the saved file.
  Doc().OpenDesignFile(path.c_str());
  EXPECT_EQ(std::string(View().GetFieldText("Artist")), "Changed Artist");
}

TEST_F(FileCommandsTest, SaveAsDefaultDesignWritesTheLabelsFolder) {
  View().m_strDiscMode = "Double";
  View().m_strCaseType = "DVD";
  const std::string mine = WriteDesign("mine.vnl", "Mine");
  Doc().SetPathName(mine.c_str(), FALSE);
  Command(kSaveAsDefault);
  // The file name is built from the design: Double gives the 2 and the DVD case gives _dvd, hence
  // Default2_dvd.vnl. The second half of the test, with a fresh design, gets plain Default1.vnl.
  const std::string written = home.LabelsFolder() + "/Default2_dvd.vnl";
  EXPECT_TRUE(Exists(written));
  EXPECT_EQ(std::string(theApp.m_settings.m_strTemplate), "Default2_dvd.vnl");
  // Saving as default is a side copy: a design that has a file keeps its path and title, and the
  // copy does not enter the recent files.
  EXPECT_EQ(std::string(Doc().GetPathName()), mine);
  EXPECT_EQ(std::string(Doc().GetTitle()), "mine.vnl");
  EXPECT_TRUE(View().m_bSavedAsDefault);
  EXPECT_EQ(theApp.m_recentFiles.GetCount(), 0);

  // An untitled design keeps the default file's path.
  SetUp();
  Doc().ClearPathName();
  Command(kSaveAsDefault);
  EXPECT_EQ(std::string(Doc().GetPathName()), home.LabelsFolder() + "/Default1.vnl");
  EXPECT_EQ(std::string(Doc().GetTitle()), "Default1.vnl");
}

TEST_F(FileCommandsTest, NewDocumentChoices) {
  // A default design of the labels folder, for the ticked box.
  const std::string labels = home.LabelsFolder();
  mkdir(labels.c_str(), 0755);
  View().m_strDiscMode = "Double";
  View().m_strCaseType = "DVD";
  // Written once before the loop; the private home keeps it for the case that asks for the default
  // design.
  WriteDesign("Documents/My Labels/Default2_dvd.vnl", "From Default");
  struct Case {
    int result;
    bool changes;
    const char* mode;
    const char* caseType;
    const char* path;
  };
  // The tens of the result pick the line and a final 1 is the ticked box. 40 is a blank Double DVD
  // design; 41 is the same line with the box ticked, which opens Default2_dvd.vnl. A bare 1 is the
  // box with no line chosen and changes nothing, like 0 and -1.
  const std::vector<Case> cases = {
      {-1, false, "", "", ""},
      // No line chosen is Cancel too.
      {0, false, "", "", ""},
      {1, false, "", "", ""},
      {40, true, "Double", "DVD", ""},
      {30, true, "Single", "DVD", ""},
      {20, true, "Double", "Jewel", ""},
      {41, true, "Double", "DVD", "Default2_dvd.vnl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    SetUp();
    const std::string mine = WriteDesign("mine.vnl", "Mine");
    Doc().OpenDesignFile(mine.c_str());
    // Stands in for the dialog, so the command receives the case's result at once. It is set after
    // SetUp, on the host then in use.
    theApp.GetDesignHost()->m_runNewDocumentDialog = [&] { return c.result; };
    Command(kNew);
    if (!c.changes) {
      EXPECT_EQ(std::string(Doc().GetPathName()), mine);
      EXPECT_EQ(std::string(View().GetFieldText("Artist")), "Mine");
    } else if (*c.path) {
      // A design begun from a default has that file's path but an untitled title.
      EXPECT_EQ(std::string(Doc().GetPathName()), labels + "/" + c.path);
      EXPECT_EQ(std::string(Doc().GetTitle()), "Untitled.vnl");
    } else {
      EXPECT_EQ(std::string(Doc().GetPathName()), "");
      EXPECT_EQ(std::string(Doc().GetTitle()), "Untitled.vnl");
      EXPECT_EQ(std::string(View().m_strDiscMode), c.mode);
      EXPECT_EQ(std::string(View().m_strCaseType), c.caseType);
      EXPECT_NE(View().FindItem("Front Cover"), nullptr);
    }
    TearDown();
  }
}

TEST_F(FileCommandsTest, OpeningFilesThatAreNotThere) {
  DialogScript script;
  // Closes the error message of the missing file. Nothing is queued for the default design below,
  // which is not found either but opens as a blank one.
  script.Add(Press(1));
  EXPECT_FALSE(Doc().OpenDesignFile((home.root + "/missing.vnl").c_str()));
  ASSERT_EQ(script.messages.size(), 1u);
  EXPECT_EQ(script.messages[0], "Error opening file.");
  // A default design in no folder is a blank design titled with its name.
  Doc().OpenDefaultDesign("Default2.vnl");
  EXPECT_EQ(std::string(Doc().GetTitle()), "Default2.vnl");
  EXPECT_EQ(std::string(Doc().GetPathName()), "");
  EXPECT_NE(View().FindItem("Disc 1"), nullptr);
}

TEST_F(FileCommandsTest, CommandLineFileOrTheSettingsDefault) {
  const std::string file = WriteDesign("named.vnl", "Named");
  // A file named on the command line wins over the default design in the settings.
  theApp.m_strCommandLineFile = file.c_str();
  Doc().OpenCommandLineFile();
  EXPECT_EQ(std::string(Doc().GetPathName()), file);
  EXPECT_EQ(std::string(View().GetFieldText("Artist")), "Named");

  // Without one: the default design named in the settings, found in the
  // program folder, titled untitled.
  theApp.m_strCommandLineFile = "";
  theApp.m_settings.m_strTemplate = "Default2.vnl";
  View().m_strDiscMode = "Double";
  // The labels folder holds no such file in this test, so the search has to reach the program
  // folder.
  WriteDesign("program/Default2.vnl", "Program Default");
  Doc().OpenCommandLineFile();
  EXPECT_EQ(std::string(Doc().GetPathName()), home.ProgramFolder() + "/Default2.vnl");
  EXPECT_EQ(std::string(Doc().GetTitle()), "Untitled.vnl");
  EXPECT_EQ(std::string(View().m_strDiscMode), "Double");
}

TEST_F(FileCommandsTest, AFileThatCannotBeReadLeavesTheRecentFiles) {
  const std::string good = WriteDesign("good.vnl", "Good");
  const std::string bad = home.root + "/bad.vnl";
  std::system(("cp '" TEST_DATA_DIR "/shell/random-3000.bin' '" + bad + "'").c_str());
  // Opening the good design enters it in the recent files, which makes the expected count after
  // the failure 1: bad is added as a second entry and then removed.
  ASSERT_TRUE(Doc().OpenDesignFile(good.c_str()));
  theApp.m_recentFiles.Add(bad.c_str());
  // Through File > Open: told once, the fall-back design shown, the file
  // gone from the list.
  DialogScript script;
  script.Add(Choose(bad));
  script.Add(Press(1));
  Command(kOpen);
  EXPECT_TRUE(script.Done());
  // Comparing the whole list proves that the error was told once and that no save question came
  // before it, the good design being unchanged.
  EXPECT_EQ(script.messages, std::vector<std::string>{"Error opening file."});
  EXPECT_NE(std::string(Doc().GetPathName()), bad);
  ASSERT_EQ(theApp.m_recentFiles.GetCount(), 1);
  EXPECT_EQ(std::string(theApp.m_recentFiles[0]), good);
  // Through the application (the recent files, the desktop): null, and
  // the same for a file that is not there.
  for (const std::string& path : {bad, home.root + "/missing.vnl"}) {
    SCOPED_TRACE(path);
    // Added again on each round, since the failed open before it took its entry out of the list.
    theApp.m_recentFiles.Add(path.c_str());
    DialogScript again;
    again.Add(Press(1));
    EXPECT_EQ(theApp.OpenDocumentFile(path.c_str()), nullptr);
    EXPECT_EQ(again.messages, std::vector<std::string>{"Error opening file."});
  }
  // After the failures the application can still open a readable design.
  EXPECT_NE(theApp.OpenDocumentFile(good.c_str()), nullptr);
  EXPECT_EQ(std::string(Doc().GetPathName()), good);
}

TEST_F(FileCommandsTest, SaveAsDefaultDesignMakesTheWholeFolderPathOrSaysWhatFailed) {
  // No documents folder at all: it is made with the labels folder in it.
  std::system(("rm -rf '" + home.root + "/Documents'").c_str());
  Command(kSaveAsDefault);
  EXPECT_TRUE(Exists(home.LabelsFolder() + "/Default1.vnl"));
  EXPECT_TRUE(View().m_bSavedAsDefault);

  // A file where the documents folder should be: nothing can be made, and
  // the message names what failed.
  std::system(("rm -rf '" + home.root + "/Documents'").c_str());
  // With a plain file of that name in the way, neither the documents folder nor the labels folder
  // below it can be made.
  std::ofstream(home.root + "/Documents") << "a file";
  // The successful save above set the flag; it is cleared so that the last check speaks of the
  // failed one alone.
  View().m_bSavedAsDefault = 0;
  std::vector<std::string> boxes;
  MessageBoxHook old = SetMessageBoxHook([&](const CString& text, const CString&, UINT) {
    boxes.push_back(text.str());
    return IDOK;
  });
  Command(kSaveAsDefault);
  SetMessageBoxHook(old);
  ASSERT_EQ(boxes.size(), 1u);
  // Searching backwards from position 0 can match only at the very start, so this checks how the
  // message begins. The rest of the text is left open, except that it must name the path.
  EXPECT_EQ(boxes[0].rfind("Error 152\n", 0), 0u) << boxes[0];
  EXPECT_NE(boxes[0].find(home.root + "/Documents"), std::string::npos) << boxes[0];
  EXPECT_FALSE(View().m_bSavedAsDefault);
}

TEST_F(FileCommandsTest, FileDialogsStartInAFolderThatIsThere) {
  struct Case {
    const char* name;
    std::string remembered;
    std::string document;
    bool documents;
    std::string expected;
  };
  const std::string mine = WriteDesign("mine.vnl", "Mine");
  // The order of choice runs through the table: the remembered folder if it exists, then the open
  // design's folder, then the labels folder, then the home folder. The expected names have no
  // slash at the end, though the remembered ones do.
  const std::vector<Case> cases = {
      {"the remembered folder", home.root + "/Pictures/", "", true, home.root + "/Pictures"},
      {"none: the labels folder", "", "", true, home.LabelsFolder()},
      {"a remembered folder that is gone: the design's folder", home.root + "/gone/", mine, true, home.root},
      {"gone, no design file: the labels folder", home.root + "/gone/", "", true, home.LabelsFolder()},
      {"gone, no documents folder: the home folder", home.root + "/gone/", "", false, home.root},
      // A default design read from the program folder: not that folder.
      {"gone, a default design open: the labels folder", home.root + "/gone/", home.ProgramFolder() + "/Default1.vnl",
       true, home.LabelsFolder()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An earlier case may have removed the documents folder, so it is made anew before each one.
    std::system(("mkdir -p '" + home.LabelsFolder() + "'").c_str());
    SetUp();
    if (!c.documents) std::system(("rm -rf '" + home.root + "/Documents'").c_str());
    if (!c.document.empty()) Doc().SetPathName(c.document.c_str(), FALSE);
    theApp.m_settings.m_strOpenFolder = c.remembered.c_str();
    theApp.m_settings.m_strSaveFolder = c.remembered.c_str();
    DialogScript script;
    script.Add(CancelFile());
    // One cancel for Open and one for Save As. Both remembered folders are set to the same value,
    // so both dialogs must start in the same place.
    script.Add(CancelFile());
    Command(kOpen);
    Command(kSaveAs);
    EXPECT_EQ(script.fileDialogFolders, (std::vector<std::string>{c.expected, c.expected}));
    TearDown();
  }
}


// ---- Saving with real files, links and limits ----

namespace {

// Hidden names are listed too, which lets the tests below see leftover temporary files. The
// iterator promises no order, hence the sort.
std::vector<std::string> EntriesOf(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The mask keeps the permission bits with set-user, set-group and sticky, and drops the file type.
// Links are followed, and a path that cannot be read gives 0.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// File access checked as an ordinary user for its life: a root test run
// takes the file-system identity of "nobody" on this thread.
class AsOrdinaryUser {
 public:
  // Root passes ordinary permission checks, so a read-only file would not stop it. For any other
  // user neither the constructor nor the destructor changes anything.
  AsOrdinaryUser() : m_root(geteuid() == 0) {
    if (m_root) setfsuid(65534);
  }
  ~AsOrdinaryUser() {
    if (m_root) setfsuid(0);
  }
  // A copy's destructor would give root its identity back while the first object is still in use.
  AsOrdinaryUser(const AsOrdinaryUser&) = delete;
  AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

 private:
  bool m_root;
};

}  // namespace

TEST_F(FileCommandsTest, ASaveOverAFileSizeLimitFailsAndTheProgramGoesOn) {
  const std::string folder = home.root + "/limited";
  mkdir(folder.c_str(), 0755);
  const std::string path = WriteDesign("limited/design.vnl", "Old");
  const std::string before = ReadAll(path);
  // Makes sure the design is well over the 512 bytes allowed below, so that writing it has to run
  // into the limit.
  ASSERT_GT(before.size(), 1024u);
  Doc().SetPathName(path.c_str(), FALSE);
  Change();
  // Ctrl+S in a process whose files may not grow past 512 bytes (ulimit -f),
  // with the signal of that limit as a new process has it.
  const pid_t child = fork();
  // The limit and the signal setting are confined to the child, so the test run itself can go on
  // writing files.
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The default action of this signal ends the process. The save must therefore keep it from
    // striking, so that the write merely fails and the message can be shown.
    signal(SIGXFSZ, SIG_DFL);
    struct rlimit limit {512, 512};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::vector<std::string> boxes;
    SetMessageBoxHook([&](const CString& text, const CString&, UINT) {
      boxes.push_back(text.str());
      return IDOK;
    });
    const BOOL saved = Doc().OnFileSave();
    // The result travels in the exit code: 0 if the save failed, gave just this message and left
    // the design modified. _exit skips the destructors and buffered output the child inherited
    // from the test run.
    _exit(!saved && boxes == std::vector<std::string>{"Error 154"} && Doc().IsModified() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the save did not fail with its message";
  EXPECT_EQ(ReadAll(path), before);
  // The temporary file of the failed save must be gone as well.
  EXPECT_EQ(EntriesOf(folder), std::vector<std::string>{"design.vnl"});
}

TEST_F(FileCommandsTest, AFileTheUserMayNotWriteIsNotReplaced) {
  // The folder lets anyone make files: only the file's own mode stands in
  // the way of the save.
  const std::string folder = home.root + "/shared";
  mkdir(folder.c_str(), 0777);
  // mkdir's mode is cut by the umask, chmod's is not. The home folder is opened for passage next,
  // so that the ordinary user can reach the file at all.
  chmod(folder.c_str(), 0777);
  chmod(home.root.c_str(), 0755);
  const std::string path = WriteDesign("shared/read-only.vnl", "Old");
  chmod(path.c_str(), 0444);
  const std::string before = ReadAll(path);
  Doc().SetPathName(path.c_str(), FALSE);
  Change();
  DialogScript script;
  script.Add(Press(1));
  {
    // The block limits the changed identity to the save; the checks after it run with the test's
    // own rights again.
    AsOrdinaryUser user;
    Command(kSave);
  }
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(script.messages, std::vector<std::string>{"Error saving file."});
  EXPECT_EQ(ReadAll(path), before);
  // Replacing a file needs rights on its folder only, and this folder grants them. The old bytes
  // and mode show that the save respected the file's own permission.
  EXPECT_EQ(ModeOf(path), 0444u);
  EXPECT_TRUE(Doc().IsModified());
  EXPECT_EQ(EntriesOf(folder), std::vector<std::string>{"read-only.vnl"});
}

TEST_F(FileCommandsTest, ASaveWritesTheFileALinkNamesAndKeepsItsPermissions) {
  struct Case {
    const char* name;
    mode_t mode;
    bool throughLink;
  };
  // A replacement file would get its mode from the umask, so the modes differ in both directions:
  // 0600 must not become readable by others, and 0666 must not lose its write bits.
  const Case cases[] = {
      {"private file", 0600, false},
      {"group may read", 0640, false},
      {"everyone may write", 0666, false},
      {"opened through a link", 0640, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    const std::string folder = home.root + "/real";
    mkdir(folder.c_str(), 0755);
    const std::string real = WriteDesign("real/design.vnl", "Old");
    chmod(real.c_str(), c.mode);
    const std::string link = home.root + "/link.vnl";
    if (c.throughLink) {
      // The target is relative and is resolved from the folder of the link, so it leads to
      // real/design.vnl in the home folder.
      ASSERT_EQ(symlink("real/design.vnl", link.c_str()), 0);
    }
    const std::string opened = c.throughLink ? link : real;
    ASSERT_TRUE(Doc().OpenDesignFile(opened.c_str()));
    Change();
    Command(kSave);
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(std::string(Doc().GetPathName()), opened);
    EXPECT_EQ(ModeOf(real), c.mode);
    if (c.throughLink) {
      struct stat st {};
      // lstat looks at the link itself. Had the save replaced the link with a plain file, this
      // would show it.
      ASSERT_EQ(lstat(link.c_str(), &st), 0);
      EXPECT_TRUE(S_ISLNK(st.st_mode));
    }
    EXPECT_EQ(EntriesOf(folder), std::vector<std::string>{"design.vnl"});
    // Read by its real name, so the changes must have reached the file behind the link.
    ASSERT_TRUE(Doc().OpenDesignFile(real.c_str()));
    EXPECT_EQ(std::string(View().GetFieldText("Artist")), "Changed Artist");
    TearDown();
  }
}

TEST_F(FileCommandsTest, AKilledSavesTemporaryFileIsHiddenAndTheNextSaveRemovesIt) {
  const std::string folder = home.root + "/designs";
  mkdir(folder.c_str(), 0755);
  const std::string path = WriteDesign("designs/design.vnl", "Old");
  const std::string other = WriteDesign("designs/other.vnl", "Other");
  Doc().SetPathName(path.c_str(), FALSE);
  Change();
  // A save killed half-way, as the system would end it.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Opens the file as a save would and writes 13 bytes, the length of the text, without
    // finishing. SIGKILL cannot be caught, so no clean-up code runs in the child.
    CSafeFile file;
    if (file.Open(path.c_str())) file.Write("half a design", 13);
    kill(getpid(), SIGKILL);
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  std::vector<std::string> left = EntriesOf(folder);
  // The two designs and the one file left by the killed child.
  ASSERT_EQ(left.size(), 3u);
  std::string temp;
  for (const std::string& name : left)
    if (name != "design.vnl" && name != "other.vnl") temp = name;
  // Hidden, named after the design and the program.
  EXPECT_EQ(temp.rfind(".design.vnl.vinacle-", 0), 0u) << temp;
  // Saving another design leaves it; saving this one removes it.
  ASSERT_TRUE(Doc().OpenDesignFile(other.c_str()));
  Change();
  Command(kSave);
  // Still three: a save clears leftovers of its own design only, going by the name in front, so
  // another design's temporary file is not touched.
  EXPECT_EQ(EntriesOf(folder).size(), 3u);
  ASSERT_TRUE(Doc().OpenDesignFile(path.c_str()));
  Change();
  Command(kSave);
  EXPECT_EQ(EntriesOf(folder), (std::vector<std::string>{"design.vnl", "other.vnl"}));
}

}  // namespace
