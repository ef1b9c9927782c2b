// The Print dialog, its media dialog and its option pages driven on the
// offscreen platform over a design and fake printers: the totals, the tabs,
// the disc-printer rules, DVD captions, calibration mode, the media lists,
// the previews, and Cancel keeping what the user chose.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <functional>

#include "platform/window/WinApp.h"
#include "platform/window/WndPrivate.h"
#include "print/LabelPrintDlg.h"
#include "print/PrintCommands.h"
#include "print/PrintContext.h"
#include "print/PrintPreviewDlg.h"
#include "print/PrintMediaDlg.h"
#include "print/PrintMessage.h"
#include "print/PrinterRecords.h"
#include "res/Resources.h"
#include "shell/Settings.h"
#include "shell/Tavrel6App.h"
#include "tests/design/RenderTestSupport.h"
#include "tests/print/PrintTestSupport.h"
#include "tests/ProgramSession.h"

namespace {

// Drives the print dialogs as real modal windows over fake printers and checks what they leave in
// the settings, the printer records and the design view. Set-up publishes the fixture's objects
// through the shared print context and catches messages with a hook; tear-down puts both back. A
// test usually chooses parts, then opens a dialog through Run, whose callback works the controls
// while DoModal blocks. The callback has to end the dialog itself or press a button that does,
// since otherwise DoModal would not return. Controls are addressed by their numeric ids, and some
// handlers are called directly after a control's value is set.
class PrintDialogs : public ::testing::Test, public rendertest::RenderFixture {
 protected:
  void SetUp() override {
    programtest::LoadProgramResources();
    records = std::make_unique<CPrinterRecords>(printers.system);
    records->AttachPrinterRecords(&settings, dir.Path(), {});
    records->InitPrinters();
    old = PrintContext();
    // The context takes plain pointers to the fixture's own members, so it must not outlive them.
    // The previous context is saved just before, because this assignment overwrites it.
    PrintContext() = CPrintContext{&view, &settings, records.get(), nullptr};
    // Texts are recorded in the order they arrive, and the hook replies with answer as it stands
    // at that moment, so a test sets answer before the step that raises the message. The lambda
    // holds this, which is why it has to be taken out before the fixture goes.
    oldHook = SetPrintMessageHook([this](const CString& text, int, const CString&, BOOL) {
      messages.push_back(text.GetString());
      return answer;
    });
    view.m_strPart = "Front Cover";
  }
  void TearDown() override {
    // Runs before the members are destroyed, so neither the hook nor the context is left pointing
    // into a dead fixture when the next test starts.
    SetPrintMessageHook(oldHook);
    PrintContext() = old;
  }

  // Runs the dialog; act looks at it and ends it.
  template <class Dlg>
  INT_PTR Run(Dlg& dlg, const std::function<void(Dlg&)>& act, const char* shot = nullptr) {
    // The timer cannot fire until an event loop runs, which happens inside DoModal, so the dialog
    // exists when act is called. Capturing Run's arguments by reference works because DoModal
    // keeps this frame alive until the dialog ends. The rounds of pumping let posted messages be
    // handled before the picture is taken or act looks at the controls.
    QTimer::singleShot(0, [&] {
      for (int i = 0; i < 5; ++i) CWinApp::PumpMessages();
      if (shot && std::getenv("VINACLE_PRINT_SHOTS")) {
        const std::string folder = std::getenv("VINACLE_PRINT_SHOTS");
        dlg.m_hWnd->grab().save(QString::fromStdString(folder + "/" + shot + ".png"));
        // Under an X server, the screen as a person sees it.
        if (std::getenv("DISPLAY") && std::getenv("QT_QPA_PLATFORM") == std::string("xcb"))
          if (std::system(("import -window root '" + folder + "/" + shot + "-screen.png'").c_str()) != 0)
            ADD_FAILURE() << "no screenshot";
      }
      act(dlg);
    });
    return dlg.DoModal();
  }
  // The cast is unchecked, so id has to name a button of this dialog.
  static void Click(CWnd& dlg, int id) { static_cast<CButton*>(dlg.GetDlgItem(id))->Click(); }
  static CString Text(CWnd& dlg, int id) { return dlg.GetDlgItemText(id); }
  static std::vector<CString> Tabs(CLabelPrintDlg& dlg) {
    std::vector<CString> out;
    for (int i = 0; i < dlg.m_tabs.GetItemCount(); ++i) out.push_back(dlg.m_tabs.GetItemText(i));
    return out;
  }
  void Choose(BYTE front, BYTE back, BYTE disc1, BYTE disc2) {
    settings.m_bPrintFront = front;
    settings.m_bPrintBack = back;
    settings.m_bPrintDisc1 = disc1;
    settings.m_bPrintDisc2 = disc2;
  }
  // Makes the first page of the disc template 5500 by 5500, which is 5.5 inches square as sizes
  // are in thousandths of an inch. Tests that need the disc-printer rules call this before they
  // open the dialog.
  void MakeDiscPrinterTemplate() {
    CLabelDim* t = view.GetTemplate(view.m_nDiscTemplate);
    t->m_nPage1Width = t->m_nPage1Height = 5500;
  }

  // Declared before records because records is built on printers.system. Members are destroyed in
  // reverse order, so the records also go before the print system they refer to.
  FakePrinters printers;
  PrintTempDir dir;
  CSettings settings;
  std::unique_ptr<CPrinterRecords> records;
  CPrintContext old;
  PrintMessageHook oldHook;
  std::vector<std::string> messages;
  // The reply the hook gives to a message. A test that needs another button, or a ticked box,
  // changes it before running the dialog.
  int answer = 1;
};

TEST_F(PrintDialogs, NothingChosenGivesABlankTabAndNoPages) {
  Choose(0, 0, 0, 0);
  CLabelPrintDlg dlg;
  const INT_PTR result = Run<CLabelPrintDlg>(dlg, [&](CLabelPrintDlg& d) {
    EXPECT_EQ(Text(d, 1202), "Total pages to print: 0");
    EXPECT_EQ(Tabs(d), std::vector<CString>{" "});
    EXPECT_TRUE(d.m_tabs.m_blankPage.IsWindowVisible());
    // With no part chosen, OK and the preview button each give their own message and leave the
    // dialog open, so the test has to close it with EndDialog.
    Click(d, IDOK);
    Click(d, 1249);
    EXPECT_EQ(messages, (std::vector<std::string>{"Please select the labels to print.",
                                                  "Please select the labels to preview."}));
    d.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
}

// The back cover and one disc make two pages, so 2 copies give 4 and 3 copies give 6. Sheets
// between the chosen ones do not add to the total.
TEST_F(PrintDialogs, TheTotalCountsSheetsAndCopiesAndTheTabsFollowTheChoice) {
  Choose(0, 1, 1, 0);
  settings.m_nCopies = 2;
  CLabelPrintDlg dlg;
  Run<CLabelPrintDlg>(dlg, [&](CLabelPrintDlg& d) {
    // The back cover on sheet 3 prints as the job's second page.
    EXPECT_EQ(Text(d, 1202), "Total pages to print: 4");
    EXPECT_EQ(Tabs(d), (std::vector<CString>{"Back Cover", "Disc"}));
    d.SetDlgItemText(1154, "3");
    d.OnChangeCopies();
    EXPECT_EQ(settings.m_nCopies, 3);
    EXPECT_EQ(Text(d, 1202), "Total pages to print: 6");
    // Ticking the front cover puts its tab first and also selects it, so its page becomes the
    // visible one and has its preview at once.
    Click(d, 1116);
    EXPECT_EQ(settings.m_bPrintFront, 1);
    EXPECT_EQ(Tabs(d), (std::vector<CString>{"Front Cover", "Back Cover", "Disc"}));
    EXPECT_EQ(d.m_tabs.GetSelectedTabText(), "Front Cover");
    EXPECT_TRUE(d.m_tabs.m_frontPage.IsWindowVisible());
    EXPECT_TRUE(d.m_tabs.m_frontPage.HasPreview());
    d.EndDialog(IDOK);
  }, "print-dialog");
  EXPECT_EQ(settings.m_bPrintFront, 1);
}

TEST_F(PrintDialogs, CancelPrintsNothingAndKeepsTheChoices) {
  Choose(1, 0, 1, 0);
  // Taken before the dialog opens, to show later that choosing "Plain" adds exactly one record.
  const INT_PTR count = records->m_printDrivers.GetSize();
  CLabelPrintDlg dlg;
  const INT_PTR result = Run<CLabelPrintDlg>(dlg, [&](CLabelPrintDlg& d) {
    // The two clicks turn the front cover from 1 to 0 and the back cover from 0 to 1. These
    // choices, the copies and the printer reach the settings and the records while the dialog is
    // open, so Cancel has nothing to roll back.
    Click(d, 1116);
    Click(d, 1132);
    d.SetDlgItemText(1154, "7");
    d.OnChangeCopies();
    auto* combo = static_cast<CComboBox*>(d.GetDlgItem(1139));
    combo->SetCurSel(combo->FindStringExact(-1, "Plain"));
    d.OnSelchangePrinter();
    EXPECT_EQ(records->GetCurrentPrintDriver()->GetDeviceName(), "Plain");
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(settings.m_bPrintFront, 0);
  EXPECT_EQ(settings.m_bPrintBack, 1);
  EXPECT_EQ(settings.m_nCopies, 7);
  // The printer chosen stays current, with the record made for it.
  EXPECT_EQ(records->GetCurrentPrintDriver()->GetDeviceName(), "Plain");
  EXPECT_EQ(records->m_printDrivers.GetSize(), count + 1);
}

TEST_F(PrintDialogs, OnADiscPrinterCoversAndDiscsExcludeEachOther) {
  MakeDiscPrinterTemplate();
  view.m_strDiscMode = "Double";
  Choose(0, 0, 1, 0);
  CLabelPrintDlg dlg;
  Run<CLabelPrintDlg>(dlg, [&](CLabelPrintDlg& d) {
    EXPECT_EQ(Text(d, 1133), "Print Disc 1");
    EXPECT_TRUE(d.GetDlgItem(1134)->IsWindowVisible());
    // Disc 1 starts ticked. Ticking the front cover clears it, ticking disc 2 then clears the
    // front cover, and ticking disc 1 clears disc 2. So on this template the two discs exclude
    // each other as well, and one tab is left.
    Click(d, 1116);
    EXPECT_EQ(settings.m_bPrintDisc1, 0);
    EXPECT_EQ(d.IsDlgButtonChecked(1133), 0u);
    Click(d, 1134);
    EXPECT_EQ(settings.m_bPrintFront, 0);
    EXPECT_EQ(d.IsDlgButtonChecked(1116), 0u);
    EXPECT_EQ(settings.m_bPrintDisc2, 1);
    Click(d, 1133);
    EXPECT_EQ(settings.m_bPrintDisc2, 0);
    EXPECT_EQ(Tabs(d), std::vector<CString>{"Disc 1"});
    d.EndDialog(IDOK);
  });
}

TEST_F(PrintDialogs, ADvdDesignNamesItsCaseAndInsert) {
  view.m_strCaseType = "DVD";
  Choose(0, 0, 0, 0);
  CLabelPrintDlg dlg;
  Run<CLabelPrintDlg>(dlg, [&](CLabelPrintDlg& d) {
    EXPECT_EQ(Text(d, 1116), "Print DVD Case");
    EXPECT_EQ(Text(d, 1132), "Print DVD Insert");
    // In a DVD design this box sets the back cover's flag, although in other designs it belongs to
    // the front cover. The result is still a single tab, named after the case.
    Click(d, 1116);
    EXPECT_EQ(settings.m_bPrintBack, 1);
    EXPECT_EQ(Tabs(d), std::vector<CString>{"DVD Case"});
    d.EndDialog(IDOK);
  });
}

TEST_F(PrintDialogs, CalibrationModeEditsTheOffsetsOfTheCurrentPrinter) {
  view.m_bCalibrationPage = 1;
  // Starts with both covers and disc 2 chosen; the checks after the dialog show that calibration
  // mode replaces this with disc 1 alone.
  Choose(1, 1, 0, 1);
  CLabelPrintDlg dlg;
  Run<CLabelPrintDlg>(dlg, [&](CLabelPrintDlg& d) {
    EXPECT_EQ(d.GetWindowText(), " Printer Calibration");
    EXPECT_EQ(Text(d, IDOK), "Print Calibration Sheet");
    EXPECT_FALSE(d.GetDlgItem(1204)->IsWindowVisible());
    EXPECT_TRUE(d.GetDlgItem(1071)->IsWindowVisible());
    // An offset is handled in two stages. While typing, characters that do not belong in a number
    // are dropped, so "1a2" becomes "12"; on leaving the box the value is limited and stored in
    // the current printer's record, so 75 becomes 40. A lone "-" has no digits and is stored as 0.
    d.SetDlgItemText(1071, "1a2");
    d.OnUpdateOffset(1071);
    EXPECT_EQ(Text(d, 1071), "12");
    d.OnKillfocusOffset(1071);
    d.SetDlgItemText(1082, "75");
    d.OnKillfocusOffset(1082);
    EXPECT_EQ(Text(d, 1082), "40");
    EXPECT_EQ(records->GetCurrentPrintDriver()->m_nOffsetX, 12);
    EXPECT_EQ(records->GetCurrentPrintDriver()->m_nOffsetY, 40);
    d.SetDlgItemText(1082, "-");
    d.OnKillfocusOffset(1082);
    EXPECT_EQ(records->GetCurrentPrintDriver()->m_nOffsetY, 0);
    d.EndDialog(IDOK);
  }, "calibration-dialog");
  EXPECT_EQ(settings.m_bPrintFront, 0);
  EXPECT_EQ(settings.m_bPrintBack, 0);
  EXPECT_EQ(settings.m_bPrintDisc1, 1);
  EXPECT_EQ(settings.m_bPrintDisc2, 0);
}

// The user leaves an offset box by moving the focus, not by a call: the
// box's value is clamped and stored then.
TEST_F(PrintDialogs, LeavingAnOffsetBoxByTheFocusStoresItsValue) {
  view.m_bCalibrationPage = 1;
  Choose(1, 1, 0, 1);
  CLabelPrintDlg dlg;
  Run<CLabelPrintDlg>(dlg, [&](CLabelPrintDlg& d) {
    // The box must hold the focus before its text is set, because it is the later move to the
    // other box that triggers the storing. 75 is cut to 40, while -7 is within the range and is
    // kept as it is.
    d.GetDlgItem(1082)->SetFocus();
    d.SetDlgItemText(1082, "75");
    d.GetDlgItem(1071)->SetFocus();
    EXPECT_EQ(Text(d, 1082), "40");
    EXPECT_EQ(records->GetCurrentPrintDriver()->m_nOffsetY, 40);
    d.SetDlgItemText(1071, "-7");
    d.GetDlgItem(IDCANCEL)->SetFocus();
    EXPECT_EQ(records->GetCurrentPrintDriver()->m_nOffsetX, -7);
    d.EndDialog(IDOK);
  });
}

// Offsets typed into the calibration dialog stay when it is then
// cancelled, also the one in the box that still has the focus.
TEST_F(PrintDialogs, TypedOffsetsStayWhenTheCalibrationDialogIsCancelled) {
  view.m_bCalibrationPage = 1;
  CLabelPrintDlg dlg;
  // Selects the old text first so that the typed characters replace it. Each character goes as a
  // key press with key code 0 and its text alone, which takes the edit control through its own
  // input path instead of SetDlgItemText.
  auto type = [](CWnd* edit, const QString& text) {
    edit->SetFocus();
    static_cast<CEdit*>(edit)->SetSel(0, -1);
    for (QChar c : text) {
      QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QCoreApplication::sendEvent(edit->m_hWnd, &e);
    }
  };
  const INT_PTR result = Run<CLabelPrintDlg>(dlg, [&](CLabelPrintDlg& d) {
    type(d.GetDlgItem(1071), "-7");
    type(d.GetDlgItem(1082), "55");
    // Escape is sent to the second box while it still has the focus, so no move to another control
    // has stored its value. The 55 must therefore be limited to 40 and stored as part of
    // cancelling.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, "\x1b");
    QCoreApplication::sendEvent(d.GetDlgItem(1082)->m_hWnd, &esc);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(records->GetCurrentPrintDriver()->m_nOffsetX, -7);
  EXPECT_EQ(records->GetCurrentPrintDriver()->m_nOffsetY, 40);
}

TEST_F(PrintDialogs, TheFirstPrintOnADiscAsksAndCancellingTheMediaDialogCancelsTheJob) {
  MakeDiscPrinterTemplate();
  Choose(0, 0, 1, 0);
  answer = 4;  // OK with "Do not show this message again."
  CLabelPrintDlg dlg;
  std::vector<BOOL> mediaRuns;
  // Takes the place of the nested media dialog, so no second modal loop starts. It records the
  // mode it was asked for and reports Cancel, which must end the print dialog with Cancel too; the
  // callback below just clicks OK and never ends the dialog itself.
  dlg.m_runMediaDialog = [&](BOOL printMode) {
    mediaRuns.push_back(printMode);
    return static_cast<INT_PTR>(IDCANCEL);
  };
  const INT_PTR result = Run<CLabelPrintDlg>(dlg, [&](CLabelPrintDlg& d) { Click(d, IDOK); });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(mediaRuns, std::vector<BOOL>{TRUE});
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("You have chosen to print directly on a CD.", 0), 0u);
  // The job is cancelled, the ticked box is not: the notice stays away.
  EXPECT_EQ(settings.m_bHelpCDPrinter, 0);
}

TEST_F(PrintDialogs, TheMediaDialogListsTheDriversChoicesAndCancelKeepsThem) {
  CPrintDriver* driver = records->GetCurrentPrintDriver();
  // Starts at 0 so that one click on the box turns it to 1, which shows that this choice also
  // survives Cancel.
  settings.m_bPrintOnCD = 0;
  CPrintMediaDlg dlg;
  Run<CPrintMediaDlg>(dlg, [&](CPrintMediaDlg& d) {
    EXPECT_EQ(d.GetWindowText(), driver->GetDeviceName() + " Properties");
    auto* types = static_cast<CComboBox*>(d.GetDlgItem(1038));
    ASSERT_GE(types->GetCount(), 3);
    // Sorted, each with the driver's id.
    CString first, last;
    types->GetLBText(0, first);
    types->GetLBText(types->GetCount() - 1, last);
    EXPECT_LT(first.Compare(last), 0);
    int glossy = -1;
    // The list is sorted by name, so a position says nothing about the driver's id. The entry is
    // looked up by its item data, 257, and the failed-search value -1 is caught before it is
    // selected.
    for (int i = 0; i < types->GetCount(); ++i) {
      CString t;
      types->GetLBText(i, t);
      if (static_cast<int>(types->GetItemData(i)) == 257) glossy = i;
    }
    ASSERT_GE(glossy, 0);
    types->SetCurSel(glossy);
    d.OnSelchange(1038);
    EXPECT_EQ(driver->SetMediaType(false, CPrintDriver::kRead), 257);
    Click(d, 1116);
    Click(d, IDCANCEL);
  }, "media-dialog");
  EXPECT_EQ(driver->SetMediaType(false, CPrintDriver::kRead), 257);
  EXPECT_EQ(settings.m_bPrintOnCD, 1);
}

// A printer that names no default media type or tray (as the print server's
// queues do) makes its own choice: its lists are shown with that choice
// selected, on the fake disc printer and on the driverless queue.
TEST_F(PrintDialogs, APrinterWithoutDefaultsShowsItsListsWithItsOwnChoice) {
  CPrinterRecords cups;
  for (const char* printer : {"Disc B", "Vinacle_Driverless"}) {
    SCOPED_TRACE(printer);
    const bool real = std::string(printer).rfind("Vinacle_", 0) == 0;
    // The driverless queue is tried just when the environment names a real one; otherwise this
    // round is skipped and the fake disc printer alone is checked.
    if (real && !std::getenv("VINACLE_IPP_PRINTER")) continue;
    CPrinterRecords& owner = real ? cups : *records;
    if (real) owner.AttachPrinterRecords(&settings, dir.Path(), {});
    auto* d = new CPrintDriver;
    ASSERT_TRUE(owner.m_printers.GetPrinterDevice(&d->m_hDevMode, &d->m_hDevNames,
                                                  owner.FindInstalledPrinter(printer)));
    // Paper and disc settings each get their own block, so a media choice for one side does not
    // alter the other. The record is then added, and the index Add returns makes it the current
    // one.
    d->m_hDevModeCD = CopyGlobalBlock(d->m_hDevMode);
    owner.m_nCurPrintDriver = static_cast<int>(owner.m_printDrivers.Add(d));
    // The media dialog finds its printer through the context, so the context has to point at the
    // records that own this driver.
    PrintContext().pPrinters = &owner;
    settings.m_bPrintOnCD = 1;
    CPrintMediaDlg dlg;
    Run<CPrintMediaDlg>(dlg, [&](CPrintMediaDlg& m) {
      for (int id : {1038, 1176, 1200, 1205}) {
        SCOPED_TRACE(id);
        auto* combo = static_cast<CComboBox*>(m.GetDlgItem(id));
        EXPECT_TRUE(combo->IsWindowEnabled());
        // Four media types with "Automatic" (no type), three trays with
        // the printer's "auto".
        EXPECT_EQ(combo->GetCount(), id == 1038 || id == 1176 ? 4 : 3);
        CString shown;
        // Without the test for a negative index, a list with no selection would be read at -1.
        // Here the text stays empty and the comparison with "Automatic" fails plainly.
        if (combo->GetCurSel() >= 0) combo->GetLBText(combo->GetCurSel(), shown);
        EXPECT_EQ(shown, "Automatic");
      }
      m.EndDialog(IDOK);
    }, real ? "media-dialog-driverless" : nullptr);
  }
  // Points the context back at the fixture's records before the local ones are destroyed at the
  // end of the test.
  PrintContext().pPrinters = records.get();
}

TEST_F(PrintDialogs, APrinterWithoutTraysShowsAutomaticOnly) {
  // Make the printer without lists current.
  auto* d = new CPrintDriver;
  ASSERT_TRUE(records->m_printers.GetPrinterDevice(&d->m_hDevMode, &d->m_hDevNames, records->FindInstalledPrinter("Plain")));
  d->m_hDevModeCD = CopyGlobalBlock(d->m_hDevMode);
  records->m_nCurPrintDriver = static_cast<int>(records->m_printDrivers.Add(d));
  // Turns the disc side on, so that the disc tray list is checked along with the paper one. Each
  // holds one entry and is disabled, as there is nothing to choose.
  settings.m_bPrintOnCD = 1;
  CPrintMediaDlg dlg;
  Run<CPrintMediaDlg>(dlg, [&](CPrintMediaDlg& m) {
    for (int id : {1200, 1205}) {
      auto* trays = static_cast<CComboBox*>(m.GetDlgItem(id));
      ASSERT_EQ(trays->GetCount(), 1);
      CString text;
      trays->GetLBText(0, text);
      EXPECT_EQ(text, "Automatic");
      EXPECT_FALSE(trays->IsWindowEnabled());
    }
    m.EndDialog(IDOK);
  });
}

TEST_F(PrintDialogs, TheOptionPagesWriteTheSettingsAndRedrawTheirPreview) {
  Choose(1, 0, 1, 0);
  settings.m_nOverlapFront = 75;  // not one of the combo's values
  CLabelPrintDlg dlg;
  Run<CLabelPrintDlg>(dlg, [&](CLabelPrintDlg& d) {
    CPrintOptionPage& front = d.m_tabs.m_frontPage;
    EXPECT_EQ(front.OverlapCombo()->GetCurSel(), -1);
    ASSERT_TRUE(front.HasPreview());
    // A folded front cover offers the fold line.
    EXPECT_EQ(front.BorderCombo()->GetCount(), 4);
    // Entry 2 clears option 0 and sets option 3, so the combo's index is not the index of the
    // option. Likewise overlap entry 3 is stored as its value, 150.
    front.BorderCombo()->SetCurSel(2);
    front.OnSelchangeBorder();
    EXPECT_EQ(settings.m_bPrintOptions[0], 0);
    EXPECT_EQ(settings.m_bPrintOptions[3], 1);
    front.OverlapCombo()->SetCurSel(3);
    front.OnSelchangeOverlap();
    EXPECT_EQ(settings.m_nOverlapFront, 150);
    EXPECT_TRUE(front.HasPreview());
    // The disc page: the second position as an outline; a click on it
    // chooses "Bottom".
    d.m_tabs.SetCurSel(1);
    d.m_tabs.OnSelchange();
    CPrintOptionPage& disc = d.m_tabs.m_discPage;
    ASSERT_TRUE(disc.HasPreview());
    EXPECT_EQ(disc.PositionCombo()->GetCount(), 3);
    CRichChild* d2 = view.FindItem("Disc 2");
    CLabelDim* t = view.GetTemplate(view.m_nDiscTemplate);
    CRect client;
    disc.m_preview.GetClientRect(&client);
    // Turns the centre of the second disc from page thousandths into preview pixels, leaving 2
    // pixels of the client size out of the scale. A centre halfway across the page in a client 202
    // wide gives x = 100. A disc is round, so its width serves for the vertical centre too.
    const int x = static_cast<int>((d2->m_nLeft + d2->m_nWidth / 2) * double(client.Width() - 2) / t->m_nPage1Width);
    const int y = static_cast<int>((d2->m_nTop + d2->m_nWidth / 2) * double(client.Height() - 2) / t->m_nPage1Height);
    disc.OnPreviewClick(x, y);
    // The click selects entry 1 of the combo, while the setting stores that position as 2.
    EXPECT_EQ(disc.PositionCombo()->GetCurSel(), 1);
    EXPECT_EQ(settings.m_nDiscPosition, 2);
    if (std::getenv("VINACLE_PRINT_SHOTS")) {
      for (int i = 0; i < 5; ++i) CWinApp::PumpMessages();
      d.m_hWnd->grab().save(QString(std::getenv("VINACLE_PRINT_SHOTS")) + "/print-dialog-disc.png");
    }
    d.EndDialog(IDOK);
  }, "print-dialog-front");
}

}  // namespace

namespace {

TEST_F(PrintDialogs, ThePreviewDrawsThePageWithoutOffsetsAndInsideThePrintableArea) {
  Choose(1, 0, 0, 0);
  settings.m_nOverlapFront = 0;
  view.ChoosePrintPages();
  // A black picture over the whole front cover and past its left edge.
  CRichChild* front = view.FindItem("Front Cover");
  // A child's position is relative to its part, so a left of minus the cover's own left starts the
  // picture at the page edge. Adding that distance to the width keeps its right edge on the
  // cover's right edge.
  CRichChild* black = AddImage("Front Cover", -front->m_nLeft, 0, front->m_nLeft + front->m_nWidth, front->m_nHeight,
                               rendertest::SolidPicture(8, 8, RGB(0, 0, 0)));
  (void)black;
  // A large overlap lets the picture run well past the cover, so that what cuts it off is the
  // printable area, as the last two checks need.
  settings.m_nOverlapFront = 999;
  CPrintPreviewDlg dlg(view);
  // The caller owns the returned bitmap, hence the unique_ptr. The same page is rendered before
  // and after the printer's offsets change, and the pictures must be equal, since offsets belong
  // to the printed sheet and not to the preview.
  auto render = [&] { return std::unique_ptr<CBitmap>(dlg.RenderPreviewPage(2, 100)); };
  std::unique_ptr<CBitmap> plain = render();
  ASSERT_NE(plain, nullptr);
  records->GetCurrentPrintDriver()->m_nOffsetX = 2;
  records->GetCurrentPrintDriver()->m_nOffsetY = -1;
  std::unique_ptr<CBitmap> offset = render();
  rendertest::Pixels a(plain->GetSafeHandle()), b(offset->GetSafeHandle());
  EXPECT_EQ(a.image, b.image);
  // 11 x 8.5 in at 100 dpi; the printable area of the fake printer starts
  // 0.25 in in, so the picture stops there.
  EXPECT_EQ(a.Width(), 1100);
  const RECT printable = records->GetPrintableRect(11000, 8500);
  // At 100 dots per inch, ten thousandths make one pixel. A printable area starting at 250 begins
  // at pixel 25, so pixel 22 must be white and pixel 28 black.
  const int y = (front->m_nTop + front->m_nHeight / 2) / 10;
  EXPECT_EQ(a.At(printable.left / 10 - 3, y), RGB(255, 255, 255));
  EXPECT_EQ(a.At(printable.left / 10 + 3, y), RGB(0, 0, 0));
}

TEST_F(PrintDialogs, ThePreviewsCloseOpensThePrintDialogAgainAndItsPrintPrints) {
  Choose(1, 0, 0, 0);
  CPrintCommands commands(PrintContext());
  std::vector<std::string> steps;
  int dialogs = 0;
  commands.m_runPrintDialog = [&] {
    ++dialogs;
    steps.push_back("dialog");
    view.ChoosePrintPages();
    // The first two runs ask for a preview and return OK. A third would return Cancel, so a loop
    // that went round once too often would end and show up in the recorded steps.
    if (dialogs <= 2) view.m_bPreviewRequested = 1;
    return static_cast<INT_PTR>(dialogs <= 2 ? IDOK : IDCANCEL);
  };
  int previews = 0;
  commands.m_runPreview = [&] {
    steps.push_back("preview");
    // The first preview is closed, which must lead back to the print dialog; the second asks to
    // print, which must end the loop with success.
    return static_cast<INT_PTR>(++previews == 1 ? IDCANCEL : CPrintPreviewDlg::kPrint);
  };
  // With no part selected, preparation stops before either dialog is run, so steps stays empty.
  EXPECT_FALSE(commands.PreparePrinting(view));  // nothing selected
  EXPECT_TRUE(steps.empty());
  view.SelectPart("Front Cover");
  ASSERT_EQ(view.m_selection.GetSize(), 1);
  EXPECT_TRUE(commands.PreparePrinting(view));
  EXPECT_EQ(steps, (std::vector<std::string>{"dialog", "preview", "dialog", "preview"}));
  EXPECT_EQ(view.m_bPreviewRequested, 0);
}

}  // namespace

namespace {

TEST_F(PrintDialogs, ThePreviewPagesThroughTheJob) {
  Choose(1, 1, 0, 0);
  Add("Text", "Front Cover", "The Band\b", 5500, 1500, 3000, 600, 240);
  view.ChoosePrintPages();
  // The page range includes both ends, so a difference of 1 means two pages.
  ASSERT_EQ(view.m_nPrintToPage - view.m_nPrintFromPage, 1);
  CPrintPreviewDlg dlg(view);
  const INT_PTR result = Run<CPrintPreviewDlg>(dlg, [&](CPrintPreviewDlg& d) {
    EXPECT_EQ(d.GetWindowText(), " Print Preview - Page 1 of 2");
    EXPECT_FALSE(d.GetDlgItem(1001)->IsWindowEnabled());
    EXPECT_TRUE(d.GetDlgItem(1002)->IsWindowEnabled());
    Click(d, 1002);
    EXPECT_EQ(d.GetWindowText(), " Print Preview - Page 2 of 2");
    EXPECT_FALSE(d.GetDlgItem(1002)->IsWindowEnabled());
    // OK on the preview reports kPrint and not IDOK, which is how the caller tells printing from
    // closing.
    Click(d, IDOK);
  }, "print-preview");
  EXPECT_EQ(result, CPrintPreviewDlg::kPrint);
}

}  // namespace

namespace {

TEST_F(PrintDialogs, APrinterThatCannotBeAskedDoesNotBecomeCurrent) {
  Choose(1, 0, 0, 0);
  const CString before = records->GetCurrentPrintDriver()->GetDeviceName();
  const INT_PTR count = records->m_printDrivers.GetSize();
  CLabelPrintDlg dlg;
  Run<CLabelPrintDlg>(dlg, [&](CLabelPrintDlg& d) {
    // Made unreachable after the dialog has opened, so its printer list is already filled and
    // "Plain" can still be picked. The failed choice must then put the combo back on the old
    // printer, add no record and give one message.
    printers.system.m_bReachable = FALSE;
    auto* combo = static_cast<CComboBox*>(d.GetDlgItem(1139));
    combo->SetCurSel(combo->FindStringExact(-1, "Plain"));
    d.OnSelchangePrinter();
    EXPECT_EQ(records->GetCurrentPrintDriver()->GetDeviceName(), before);
    EXPECT_EQ(records->m_printDrivers.GetSize(), count);
    CString shown;
    combo->GetLBText(combo->GetCurSel(), shown);
    EXPECT_EQ(shown, before);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "The printer \"Plain\" cannot be used at the moment.");
    printers.system.m_bReachable = TRUE;
    d.EndDialog(IDOK);
  });
}

TEST_F(PrintDialogs, MediaTypesOfOneNameKeepTheirOwnIds) {
  // The current printer's types are replaced before the dialog opens, because it fills its lists
  // from them. Two types share the name "Photo" and differ only in id, 256 and 257; finding an id
  // by its name would give both the same one.
  for (auto& p : printers.system.m_printers)
    if (p.entry.name == records->GetCurrentPrintDriver()->GetDeviceName())
      p.caps.mediaTypes = {{"matte", "Photo"}, {"glossy", "Photo"}, {"plain", "Plain"}};
  CPrintMediaDlg dlg;
  Run<CPrintMediaDlg>(dlg, [&](CPrintMediaDlg& d) {
    auto* types = static_cast<CComboBox*>(d.GetDlgItem(1038));
    std::vector<DWORD_PTR> photo;
    for (int i = 0; i < types->GetCount(); ++i) {
      CString text;
      types->GetLBText(i, text);
      if (text == "Photo") photo.push_back(types->GetItemData(i));
    }
    // Entries with equal names may stand in either order in the list, so the ids are sorted before
    // they are compared.
    std::sort(photo.begin(), photo.end());
    EXPECT_EQ(photo, (std::vector<DWORD_PTR>{256, 257}));
    d.EndDialog(IDOK);
  });
}

}  // namespace

namespace {

TEST_F(PrintDialogs, InPrintModeThePaperSideIsFixedAndTheDiscSideShown) {
  // The setting is off, yet the box must show as ticked: print mode decides this and not the
  // stored choice.
  settings.m_bPrintOnCD = 0;
  CPrintMediaDlg dlg;
  dlg.m_bPrintMode = 1;
  Run<CPrintMediaDlg>(dlg, [&](CPrintMediaDlg& d) {
    EXPECT_EQ(Text(d, IDOK), "Print");
    EXPECT_EQ(d.IsDlgButtonChecked(1116), static_cast<UINT>(BST_CHECKED));
    for (int id : {1038, 1200, 1126}) EXPECT_FALSE(d.GetDlgItem(id)->IsWindowEnabled()) << id;
    for (int id : {1168, 1176, 1205}) EXPECT_TRUE(d.GetDlgItem(id)->IsWindowVisible()) << id;
    // Unticking the box changes nothing in print mode.
    Click(d, 1116);
    EXPECT_EQ(d.IsDlgButtonChecked(1116), static_cast<UINT>(BST_CHECKED));
    EXPECT_TRUE(d.GetDlgItem(1176)->IsWindowVisible());
    d.EndDialog(IDOK);
  });
}

TEST_F(PrintDialogs, HiddenPagesBuildTheirPreviewsATenthOfASecondLater) {
  Choose(1, 1, 1, 0);
  CLabelPrintDlg dlg;
  Run<CLabelPrintDlg>(dlg, [&](CLabelPrintDlg& d) {
    EXPECT_EQ(d.m_tabs.GetSelectedTabText(), "Front Cover");
    EXPECT_TRUE(d.m_tabs.m_frontPage.HasPreview());
    // Empties the previews of the two pages that are not selected, so the later checks can pass
    // only if they are built again. Right after the tab change they must still be empty, which
    // shows that the building is put off.
    d.m_tabs.m_backPage.ClearPreview();
    d.m_tabs.m_discPage.ClearPreview();
    d.m_tabs.OnSelchange();
    EXPECT_FALSE(d.m_tabs.m_backPage.HasPreview());
    const DWORD start = GetTickCount();
    // Pumping lets the delayed work run, and the loop ends as soon as both previews exist. The 400
    // milliseconds are an upper limit, four times the expected delay. The unsigned difference
    // stays right even if the tick count wraps round to zero.
    while (GetTickCount() - start < 400 && !(d.m_tabs.m_backPage.HasPreview() && d.m_tabs.m_discPage.HasPreview()))
      CWinApp::PumpMessages();
    EXPECT_TRUE(d.m_tabs.m_backPage.HasPreview());
    EXPECT_TRUE(d.m_tabs.m_discPage.HasPreview());
    d.EndDialog(IDOK);
  });
}

}  // namespace
