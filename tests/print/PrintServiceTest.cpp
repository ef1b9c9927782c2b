// Printing while the print service is down: printer records made while the
// private print server answered, then its address turned to a port where
// nothing listens, as when cupsd has been stopped. File > Print says once
// that the service cannot be reached; every record and offset stays.
#include <gtest/gtest.h>

#include <cups/cups.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QTimer>

#include <cstdlib>

#include "platform/window/WinApp.h"
#include "platform/window/WndPrivate.h"
#include "print/LabelPrintDlg.h"
#include "print/PrintCommands.h"
#include "print/PrintContext.h"
#include "print/PrintMessage.h"
#include "print/PrinterRecords.h"
#include "res/Resources.h"
#include "shell/Settings.h"
#include "shell/Tavrel6App.h"
#include "tests/design/RenderTestSupport.h"
#include "tests/print/PrintTestSupport.h"

namespace {

// libcups talks to a port of 127.0.0.1 where nothing listens, for the life
// of the object.
class StoppedServer {
 public:
  StoppedServer() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    close(s);
    cupsSetServer(("127.0.0.1:" + std::to_string(ntohs(a.sin_port))).c_str());
  }
  ~StoppedServer() { cupsSetServer(nullptr); }
};

class PrintServiceDown : public ::testing::Test, public rendertest::RenderFixture {
 protected:
  void SetUp() override {
    if (!std::getenv("CUPS_SERVER")) GTEST_SKIP() << "no private print server (CUPS_SERVER is not set)";
    AfxEnsureGuiApp();
    RegisterProgramResources();
    theApp.LoadImageLists();
    theApp.CreateUIFonts();
    records = std::make_unique<CPrinterRecords>();
    records->AttachPrinterRecords(&settings, dir.Path(), {});
    records->InitPrinters();
    ASSERT_EQ(records->m_bNoPrinter, 0);
    records->GetCurrentPrintDriver()->m_nOffsetX = 4;
    records->GetCurrentPrintDriver()->m_nOffsetY = -2;
    old = PrintContext();
    PrintContext() = CPrintContext{&view, &settings, records.get(), nullptr};
    oldPrintHook = SetPrintMessageHook([this](const CString& text, int, const CString&, BOOL) {
      messages.push_back(text.GetString());
      return 1;
    });
    settings.m_bPrintFront = 1;
    settings.m_bPrintBack = settings.m_bPrintDisc1 = settings.m_bPrintDisc2 = 0;
    view.SelectPart("Front Cover");
  }
  void TearDown() override {
    SetPrintMessageHook(oldPrintHook);
    PrintContext() = old;
  }
  // Each record's blocks and offsets.
  std::vector<std::vector<BYTE>> Records() const {
    std::vector<std::vector<BYTE>> out;
    for (INT_PTR i = 0; i < records->m_printDrivers.GetSize(); ++i) {
      const auto* d = static_cast<const CPrintDriver*>(records->m_printDrivers[i]);
      for (HGLOBAL block : {d->m_hDevNames, d->m_hDevMode, d->m_hDevModeCD})
        out.push_back(block ? block->bytes : std::vector<BYTE>());
      out.push_back({static_cast<BYTE>(d->m_nOffsetX), static_cast<BYTE>(d->m_nOffsetY)});
    }
    return out;
  }
  // Every message the user saw: the program's, the print dialogs' and the
  // catch-all's.
  std::vector<std::string> Seen() const {
    std::vector<std::string> out = boxes.m_texts;
    for (const auto& m : host.messages) out.push_back(m.text);
    out.insert(out.end(), messages.begin(), messages.end());
    return out;
  }

  PrintMessages boxes;
  PrintTempDir dir;
  CSettings settings;
  std::unique_ptr<CPrinterRecords> records;
  CPrintContext old;
  PrintMessageHook oldPrintHook;
  std::vector<std::string> messages;
};

TEST_F(PrintServiceDown, FilePrintSaysSoOnceAndKeepsEveryRecord) {
  const auto before = Records();
  const RECT letter = records->m_rcPrintableLetter;
  StoppedServer stopped;
  CPrintCommands commands(PrintContext());
  bool dialog = false;
  commands.m_runPrintDialog = [&] {
    dialog = true;
    CLabelPrintDlg dlg(nullptr);
    QTimer::singleShot(0, [&] {
      for (int i = 0; i < 5; ++i) CWinApp::PumpMessages();
      static_cast<CButton*>(dlg.GetDlgItem(IDOK))->Click();
    });
    return dlg.DoModal();
  };
  EXPECT_TRUE(commands.OnCmdMsg(CPrintCommands::kFilePrint, CN_COMMAND, nullptr, nullptr));
  EXPECT_EQ(Seen(), std::vector<std::string>{"The print service cannot be reached. Nothing was printed."});
  EXPECT_FALSE(dialog);

  // The service going down while the Print dialog is open: choosing the
  // printer again measures nothing and says nothing.
  records->SelectPrintDriver(TRUE);
  EXPECT_EQ(Seen().size(), 1u);
  EXPECT_EQ(records->m_rcPrintableLetter.bottom, letter.bottom);
  EXPECT_EQ(Records(), before);
}

}  // namespace
