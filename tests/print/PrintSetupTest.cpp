// File > Print Setup on the private print server, offscreen: the printer
// chosen there is the Print dialog's and the next job's, with the media
// chosen through Properties; Cancel puts everything back; no printers give
// the Print dialog's message.
#include <gtest/gtest.h>

#include <QTimer>

#include <cstdlib>
#include <functional>

#include "platform/window/WinApp.h"
#include "platform/window/WndPrivate.h"
#include "platform/print/DevModeDialog.h"
#include "platform/print/PrinterDevice.h"
#include "print/LabelPrintDlg.h"
#include "print/PrintCommands.h"
#include "print/PrintContext.h"
#include "print/PrintJob.h"
#include "print/PrintMediaDlg.h"
#include "print/PrintMessage.h"
#include "print/PrintSetupDlg.h"
#include "print/PrinterRecords.h"
#include "res/CommandIds.h"
#include "res/Resources.h"
#include "shell/Settings.h"
#include "shell/Tavrel6App.h"
#include "tests/design/RenderTestSupport.h"
#include "tests/print/NoPrinterProgram.h"
#include "tests/print/PdfSupport.h"
#include "tests/print/PrintTestSupport.h"
#include "tests/ProgramSession.h"

namespace {


// Runs a dialog; act looks at it and ends it.
template <class Dlg>
INT_PTR RunDialog(Dlg& dlg, const std::function<void(Dlg&)>& act, const char* shot = nullptr) {
  // The zero timer is queued before DoModal and fires only once the dialog's own event loop runs;
  // that is how act reaches a dialog while DoModal blocks. Capturing by reference holds because
  // DoModal returns only after act has ended the dialog, so act must end it.
  QTimer::singleShot(0, [&] {
    for (int i = 0; i < 5; ++i) CWinApp::PumpMessages();
    // A picture is saved only when the caller names one and the variable gives a folder:
    // "print-setup" becomes print-setup.png in that folder.
    if (shot && std::getenv("VINACLE_PRINT_SHOTS"))
      dlg.m_hWnd->grab().save(QString::fromStdString(std::string(std::getenv("VINACLE_PRINT_SHOTS")) + "/" + shot +
                                                     ".png"));
    act(dlg);
  });
  return dlg.DoModal();
}

// The selected text of list 1139, or an empty string when nothing is selected. Print Setup and the
// Print dialog both have their printer list under this id, so one helper reads either.
CString Shown(CWnd& dlg) {
  auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(1139));
  CString text;
  if (combo->GetCurSel() >= 0) combo->GetLBText(combo->GetCurSel(), text);
  return text;
}

// Selects the printer and then calls the dialog's change handler by hand, so that the choice takes
// effect as a user's would. The cast needs dlg to be a CPrintSetupDlg. A name that is not listed
// ends only this function; the calling test goes on.
void Choose(CWnd& dlg, const char* name) {
  auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(1139));
  const int at = combo->FindStringExact(-1, name);
  ASSERT_GE(at, 0) << name;
  combo->SetCurSel(at);
  static_cast<CPrintSetupDlg&>(dlg).OnSelchangePrinter();
}

// A copy of the block's bytes, so that a later comparison still has the old contents after the
// block has been edited or replaced.
std::vector<BYTE> Bytes(HGLOBAL h) { return h ? h->bytes : std::vector<BYTE>(); }

// Each test starts with fresh records from the private print server, Vinacle_Disc current, and
// settings that print one copy of the front only.
class PrintSetup : public ::testing::Test, public rendertest::RenderFixture {
 protected:
  void SetUp() override {
    // Skipping here leaves records null, and TearDown still runs afterwards.
    if (!std::getenv("CUPS_SERVER")) GTEST_SKIP() << "no private print server (CUPS_SERVER is not set)";
    programtest::LoadProgramResources();
    records = std::make_unique<CPrinterRecords>();
    records->AttachPrinterRecords(&settings, dir.Path(), {});
    records->InitPrinters();
    ASSERT_EQ(records->GetCurrentPrintDriver()->GetDeviceName(), "Vinacle_Disc");
    old = PrintContext();
    // RunPrintSetup, the dialogs and the commands are handed no records by these tests; they work
    // on this shared context, which TearDown puts back.
    PrintContext() = CPrintContext{&view, &settings, records.get(), nullptr};
    oldHook = SetPrintMessageHook([this](const CString& text, int, const CString&, BOOL) {
      messages.push_back(text.GetString());
      return 1;
    });
    settings.m_bPrintFront = 1;
    settings.m_bPrintBack = settings.m_bPrintDisc1 = settings.m_bPrintDisc2 = 0;
    settings.m_nCopies = 1;
    view.m_strPart = "Front Cover";
    Add("Text", "Front Cover", "The Band\b", 1500, 1500, 3000, 600, 240);
  }
  void TearDown() override {
    // After a skipped SetUp neither the old hook nor the old context was saved, so there is
    // nothing to put back.
    if (!records) return;
    SetPrintMessageHook(oldHook);
    PrintContext() = old;
  }

  // Print Setup: choose the printer, then act on the dialog and end it.
  INT_PTR Setup(const char* printer, const std::function<void(CPrintSetupDlg&)>& act, const char* shot = nullptr) {
    // RunPrintSetup makes the dialog and hands it to the callback, whose result is the dialog's
    // end code. The first check shows that the dialog opens on the current record's printer,
    // before Choose changes it.
    return RunPrintSetup(nullptr, [&](CPrintSetupDlg& dlg) {
      return RunDialog<CPrintSetupDlg>(dlg, [&](CPrintSetupDlg& d) {
        EXPECT_EQ(Shown(d), records->GetCurrentPrintDriver()->GetDeviceName());
        Choose(d, printer);
        act(d);
      }, shot);
    });
  }
  // Properties: the media dialog on the chosen printer; its Print Driver
  // Properties sets glossy paper from tray 1 in the printer's options
  // dialog, which the media dialog's lists then show (with showCD the disc
  // settings are shown too); ended with end.
  void GlossyFromTray1(CPrintSetupDlg& d, int end, bool showCD = false) {
    // Stands in for the user in the printer's options dialog: the dialog object is built but not
    // run, two choices are changed by their list position, and TRUE reports them as accepted.
    const DevModePromptHook oldPrompt = SetDevModePromptHook(
        [](const char* device, const PrinterCapabilities& caps, DEVMODE& dm, DEVMODE_CUPS& extra) {
          CDevModeDialog options(device, caps, dm, extra);
          CDevModeDialog::Choices c = options.GetChoices();
          c.mediaType = 2;    // glossy, after "Automatic" and plain
          c.mediaSource = 1;  // tray 1, after the printer's "auto"
          options.SetChoices(c);
          options.Apply(dm, extra);
          return TRUE;
        });
    // Has to be set before Properties (1025) is clicked below, as that click runs it.
    d.m_runMediaDialog = [&] {
      CPrintMediaDlg media(&d);
      return RunDialog<CPrintMediaDlg>(media, [&](CPrintMediaDlg& m) {
        EXPECT_EQ(m.GetWindowText(), records->GetCurrentPrintDriver()->GetDeviceName() + " Properties");
        // The click runs the prompt hook before it returns, so the two lists can be checked
        // straight away.
        static_cast<CButton*>(m.GetDlgItem(1126))->Click();
        EXPECT_EQ(m.GetDlgItemText(1038), "Glossy Photo Paper");
        EXPECT_EQ(m.GetDlgItemText(1200), "Tray 1");
        if (showCD) static_cast<CButton*>(m.GetDlgItem(1116))->Click();
        m.EndDialog(end);
      });
    };
    // Both inner dialogs are over when this click returns; only then may the earlier prompt hook
    // go back.
    static_cast<CButton*>(d.GetDlgItem(1025))->Click();
    SetDevModePromptHook(oldPrompt);
  }

  PrintTempDir dir;
  CSettings settings;
  // Holds a pointer to settings, so it is declared after settings and destroyed before it.
  std::unique_ptr<CPrinterRecords> records;
  CPrintContext old;
  PrintMessageHook oldHook;
  std::vector<std::string> messages;
};

TEST_F(PrintSetup, TheChosenPrinterIsThePrintDialogsAndIsStoredAtExit) {
  const INT_PTR count = records->m_printDrivers.GetSize();
  EXPECT_EQ(Setup("Vinacle_Plain", [](CPrintSetupDlg& d) {
    static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
  }, "print-setup"), IDOK);
  // Vinacle_Plain had no record yet, so choosing it adds one.
  EXPECT_EQ(records->m_printDrivers.GetSize(), count + 1);
  EXPECT_EQ(records->GetCurrentPrintDriver()->GetDeviceName(), "Vinacle_Plain");
  EXPECT_TRUE(messages.empty());

  CLabelPrintDlg print;
  RunDialog<CLabelPrintDlg>(print, [&](CLabelPrintDlg& d) {
    EXPECT_EQ(Shown(d), "Vinacle_Plain");
    d.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(records->GetCurrentPrintDriver()->GetDeviceName(), "Vinacle_Plain");

  // printDrivers.ini at exit: the next start has that printer current.
  records->SerializePrintDrivers(TRUE);
  // A second set of records on the same folder plays the next start; it can know of Vinacle_Plain
  // only through what was stored there.
  CPrinterRecords again;
  again.AttachPrinterRecords(&settings, dir.Path(), {});
  again.InitPrinters();
  EXPECT_EQ(again.GetCurrentPrintDriver()->GetDeviceName(), "Vinacle_Plain");
}

TEST_F(PrintSetup, TheMediaChosenThroughPropertiesIsInTheNextJob) {
  EXPECT_EQ(Setup("Vinacle_Held", [&](CPrintSetupDlg& d) {
    // The media dialog and Print Setup both end with OK, so the choice stays in the record that
    // the job is made from.
    GlossyFromTray1(d, IDOK);
    d.EndDialog(IDOK);
  }), IDOK);
  ASSERT_EQ(records->GetCurrentPrintDriver()->GetDeviceName(), "Vinacle_Held");
  PrintJobResult job;
  ASSERT_TRUE(CPrintJob::PrintPages(view, FALSE, &job));
  EXPECT_EQ(job.state, PrintJobState::Held);
  // The options are asked of the server by job number, so this checks what arrived there:
  // positions 2 and 1 in the options dialog have become the keywords Glossy and Tray1.
  auto options = pdftest::JobOptions("Vinacle_Held", job.jobId);
  EXPECT_EQ(options["MediaType"], "Glossy");
  EXPECT_EQ(options["InputSlot"], "Tray1");
}

TEST_F(PrintSetup, CancelPutsBackThePrinterAndEveryDeviceMode) {
  // The pointer is kept to show that Cancel returns to this very record and not to an equal new
  // one.
  CPrintDriver* before = records->GetCurrentPrintDriver();
  const std::vector<BYTE> paper = Bytes(before->m_hDevMode), disc = Bytes(before->m_hDevModeCD);
  const INT_PTR count = records->m_printDrivers.GetSize();
  const RECT letter = records->m_rcPrintableLetter;
  // Starts at 0 so that the click on 1116 in the media dialog visibly turns it to 1.
  settings.m_bPrintOnCD = 0;
  // Media changed on the current printer, then another printer chosen and
  // its media changed too: Cancel undoes all of it.
  EXPECT_EQ(Setup("Vinacle_Disc", [&](CPrintSetupDlg& d) {
    // The media dialog ends with OK, so its changes are already in the record when the outer
    // dialog is cancelled.
    GlossyFromTray1(d, IDOK, true);
    EXPECT_EQ(settings.m_bPrintOnCD, 1);
    Choose(d, "Vinacle_Photo");
    // The choice is live while Print Setup is still open, so Cancel has to undo it rather than
    // merely not apply it.
    EXPECT_EQ(records->GetCurrentPrintDriver()->GetDeviceName(), "Vinacle_Photo");
    static_cast<CButton*>(d.GetDlgItem(IDCANCEL))->Click();
  }), IDCANCEL);
  EXPECT_EQ(records->GetCurrentPrintDriver(), before);
  // No record made for Vinacle_Photo along the way may remain.
  EXPECT_EQ(records->m_printDrivers.GetSize(), count);
  EXPECT_EQ(Bytes(before->m_hDevMode), paper);
  EXPECT_EQ(Bytes(before->m_hDevModeCD), disc);
  EXPECT_EQ(settings.m_bPrintOnCD, 0);
  EXPECT_EQ(records->m_rcPrintableLetter.bottom, letter.bottom);
  EXPECT_TRUE(messages.empty());
}

}  // namespace

// Without printers: the Print dialog's message and no dialog; the command
// is the menu's.
TEST(PrintSetupNoPrinters, GivesThePrintDialogsMessage) {
  // A fake system without printers, so this test needs no print server.
  CFakePrintSystem none;
  NoPrinterProgram program(none);
  ASSERT_EQ(program.records.m_bNoPrinter, 1);
  const std::vector<std::string>& messages = program.messages;
  bool shown = false;
  // The callback would answer IDOK; IDCANCEL therefore shows that RunPrintSetup returned without
  // calling it.
  EXPECT_EQ(RunPrintSetup(nullptr, [&](CPrintSetupDlg&) {
    shown = true;
    return static_cast<INT_PTR>(IDOK);
  }), IDCANCEL);
  EXPECT_FALSE(shown);
  EXPECT_EQ(messages, std::vector<std::string>{"All printers are currently offline."});
  CPrintCommands commands(PrintContext());
  // The menu command counts as handled even without printers, and adds the second message.
  EXPECT_TRUE(commands.OnCmdMsg(ID_FILE_PRINT_SETUP, CN_COMMAND, nullptr, nullptr));
  EXPECT_EQ(messages.size(), 2u);
}
