/*
 * Tests the printer settings dialog against a fake print system. A byte block holds a DEVMODE
 * followed by its DEVMODE_CUPS part, filled by DocumentProperties. One test sets choices directly
 * and checks what Apply writes to both parts; the other lets DocumentProperties open the dialog
 * and operates it from a timer.
 */
#include "platform/print/DevModeDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QTimer>

#include "platform/print/FakePrintSystem.h"
#include "platform/print/PrinterDevice.h"
#include "platform/system/MessageBox.h"

namespace {

void EnsureApp() {
  if (!qApp) {
    // QApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
  }
}

struct Printer {
  CFakePrintSystem system;
  std::vector<BYTE> block = std::vector<BYTE>(356);
  Printer() {
    system.AddPrinter("Disc").caps = CFakePrintSystem::DiscPrinterCaps("Maker Disc");
    // With DM_OUT_BUFFER alone the block is filled without showing a dialog.
    EXPECT_EQ(DocumentProperties(system, "Disc", Dm(), block.size(), nullptr, 0, DM_OUT_BUFFER), IDOK);
  }
  DEVMODE* Dm() { return reinterpret_cast<DEVMODE*>(block.data()); }
  // Both pointers lead into the block, so resizing it would invalidate them.
  DEVMODE_CUPS* Extra() { return reinterpret_cast<DEVMODE_CUPS*>(block.data() + sizeof(DEVMODE)); }
};

}  // namespace

TEST(DevModeDialog, ShowsTheDeviceModeAndWritesTheChoicesBack) {
  EnsureApp();
  Printer p;
  p.Dm()->dmCopies = 4;
  CDevModeDialog dialog("Disc", p.system.m_printers[0].caps, *p.Dm(), *p.Extra());
  CDevModeDialog::Choices c = dialog.GetChoices();
  EXPECT_EQ(c.paper, 0);
  EXPECT_EQ(c.mediaType, 0);    // "Automatic": the printer's own
  EXPECT_EQ(c.mediaSource, 0);  // its own "auto" tray
  EXPECT_EQ(c.copies, 4);
  EXPECT_FALSE(c.landscape);

  // Paper and tray numbers are 256 plus the list index, so paper 2 gives 258. Media types have
  // "Automatic" at index 0, so 3 gives 258 as well.
  dialog.SetChoices({2, 3, 1, 2, true});
  dialog.Apply(*p.Dm(), *p.Extra());
  EXPECT_EQ(p.Dm()->dmPaperSize, 258);
  EXPECT_STREQ(p.Extra()->media, "custom_5.5x5.5in_5.5x5.5in");
  EXPECT_EQ(p.Dm()->dmMediaType, 258u);
  EXPECT_STREQ(p.Extra()->mediaType, "printable-cd");
  EXPECT_EQ(p.Dm()->dmDefaultSource, 257);
  EXPECT_STREQ(p.Extra()->mediaSource, "tray-1");
  dialog.SetChoices({2, 0, 0, 2, true});
  dialog.Apply(*p.Dm(), *p.Extra());
  // "Automatic" must also clear the name written before, whereas tray 0 is a real entry with
  // number and name.
  EXPECT_EQ(p.Dm()->dmMediaType, 0u);
  EXPECT_STREQ(p.Extra()->mediaType, "");
  EXPECT_EQ(p.Dm()->dmDefaultSource, 256);
  EXPECT_STREQ(p.Extra()->mediaSource, "auto");
  EXPECT_EQ(p.Dm()->dmCopies, 2);
  EXPECT_EQ(p.Dm()->dmOrientation, DMORIENT_LANDSCAPE);
}

TEST(DevModeDialog, ThePromptRunsItAndCancelLeavesTheBlock) {
  EnsureApp();
  Printer p;
  std::vector<BYTE> before = p.block;
  for (bool accept : {false, true}) {
    // Queued before the call below, which blocks until the dialog closes; the timer fires inside
    // the dialog's own event loop.
    QTimer::singleShot(0, [accept] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      auto combos = dialog->findChildren<QComboBox*>();
      ASSERT_EQ(combos.size(), 4);
      combos[1]->setCurrentIndex(2);  // media type: Glossy Photo Paper
      if (accept) dialog->accept();
      else dialog->reject();
    });
    LONG result = DocumentProperties(p.system, "Disc", p.Dm(), p.block.size(), p.Dm(), p.block.size(),
                                     DM_IN_PROMPT | DM_IN_BUFFER | DM_OUT_BUFFER);
    if (!accept) {
      // The media type was changed before rejecting, so an equal block shows that the choice was
      // dropped although input and output share one buffer.
      EXPECT_EQ(result, IDCANCEL);
      EXPECT_EQ(p.block, before);
    } else {
      EXPECT_EQ(result, IDOK);
      EXPECT_EQ(p.Dm()->dmMediaType, 257u);
      EXPECT_STREQ(p.Extra()->mediaType, "photographic-glossy");
    }
  }
}
