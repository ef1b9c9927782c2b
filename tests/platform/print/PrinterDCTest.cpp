// The printer device context against the private print server: pages go as
// one PDF job to the queue, upright on the paper, at the device mode's size,
// with its options; a queue that refuses the job or has gone says so.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gdi/QtBridge.h"
#include "platform/print/PrinterDC.h"
#include "tests/print/PdfSupport.h"

namespace {

class PrinterDCTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("CUPS_SERVER")) GTEST_SKIP() << "no private print server (CUPS_SERVER is not set)";
    gdi::EnsureGuiApplication();
  }
  static std::vector<BYTE> DevModeOf(const char* printer) {
    LONG size = DocumentProperties(GetPrintSystem(), printer, nullptr, 0, nullptr, 0, 0);
    std::vector<BYTE> out(size > 0 ? static_cast<std::size_t>(size) : 0);
    if (size > 0) DocumentProperties(GetPrintSystem(), printer, Dm(out), out.size(), nullptr, 0, DM_OUT_BUFFER);
    return out;
  }
  static DEVMODE* Dm(std::vector<BYTE>& b) { return reinterpret_cast<DEVMODE*>(b.data()); }
  // A page with a 30-pixel square at device (225, 225) and a line of text.
  static void DrawPage(CDC& dc) {
    ASSERT_GT(dc.StartPage(), 0);
    dc.FillSolidRect(225, 225, 30, 30, RGB(0, 0, 0));
    CFont font;
    font.CreatePointFont(120, "Arial", &dc);
    CFont* old = dc.SelectObject(&font);
    dc.TextOut(900, 900, CString("The Band"));
    dc.SelectObject(old);
    ASSERT_GT(dc.EndPage(), 0);
  }
};

TEST_F(PrinterDCTest, PagesGoToTheQueueUprightWithTheirOptions) {
  std::vector<BYTE> dm = DevModeOf("Vinacle_Held");
  ASSERT_FALSE(dm.empty());
  Dm(dm)->dmCopies = 3;
  Dm(dm)->dmDefaultSource = 257;  // tray-1
  Dm(dm)->dmMediaType = 257;      // photographic-glossy
  CPrinterDC dc;
  ASSERT_TRUE(dc.CreatePrinterDC("Vinacle_Held", Dm(dm), dm.size()));
  // 300 dpi Letter with quarter-inch margins.
  EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 300);
  EXPECT_EQ(dc.GetDeviceCaps(PHYSICALOFFSETX), 75);
  EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 2400);
  ASSERT_GT(dc.StartDoc("Printer DC test"), 0);
  DrawPage(dc);
  Dm(dm)->dmOrientation = DMORIENT_LANDSCAPE;
  ASSERT_TRUE(dc.ResetDC(Dm(dm), dm.size()));
  EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 3150);
  DrawPage(dc);
  ASSERT_GT(dc.EndDoc(), 0);
  const PrintJobResult& job = dc.GetJobResult();
  EXPECT_EQ(job.state, PrintJobState::Held);
  ASSERT_GT(job.jobId, 0);

  const std::string pdf = pdftest::SpoolFile(job.jobId);
  ASSERT_EQ(pdftest::ReadFile(pdf), std::vector<unsigned char>(dc.GetDocument().begin(), dc.GetDocument().end()));
  ASSERT_EQ(pdftest::PageCount(pdf), 2);
  EXPECT_EQ(pdftest::PageSize(pdf, 1), "612 x 792");
  EXPECT_EQ(pdftest::PageSize(pdf, 2), "612 x 792");
  EXPECT_NE(pdftest::Text(pdf).find("The Band"), std::string::npos);

  // At 200 dpi: the square of page 1 one inch from the paper's top-left
  // corner; that of the landscape page one inch from the paper's bottom-left
  // corner, up the left edge.
  const QImage portrait = pdftest::Raster(pdf, 1, 200);
  const QRect a = pdftest::DarkBox(portrait, QRect(0, 0, 600, 600));
  EXPECT_NEAR(a.left(), 200, 1);
  EXPECT_NEAR(a.top(), 200, 1);
  EXPECT_NEAR(a.width(), 20, 1);
  const QImage landscape = pdftest::Raster(pdf, 2, 200);
  ASSERT_EQ(landscape.height(), 2200);
  const QRect b = pdftest::DarkBox(landscape, QRect(0, 1600, 600, 600));
  EXPECT_NEAR(b.left(), 200, 1);
  EXPECT_NEAR(b.bottom() + 1, 2000, 1);

  auto options = pdftest::JobOptions("Vinacle_Held", job.jobId);
  EXPECT_EQ(options["copies"], "3");
  EXPECT_EQ(options["media"], "na_letter_8.5x11in");
  EXPECT_EQ(options["MediaType"], "Glossy");
  EXPECT_EQ(options["InputSlot"], "Tray1");
  EXPECT_EQ(options["document-format"], "application/pdf");
}

TEST_F(PrinterDCTest, ARefusingOrVanishedQueueEndsTheJobWithItsReason) {
  std::vector<BYTE> dm = DevModeOf("Vinacle_Refuse");
  CPrinterDC refused;
  ASSERT_TRUE(refused.CreatePrinterDC("Vinacle_Refuse", Dm(dm), dm.size()));
  ASSERT_GT(refused.StartDoc("refused"), 0);
  DrawPage(refused);
  EXPECT_LT(refused.EndDoc(), 0);
  EXPECT_EQ(refused.GetJobResult().state, PrintJobState::Refused);

  // A queue that cannot print PDF refuses the document, and says why.
  std::vector<BYTE> noPdf = DevModeOf("Vinacle_NoPdf");
  CPrinterDC unsupported;
  ASSERT_TRUE(unsupported.CreatePrinterDC("Vinacle_NoPdf", Dm(noPdf), noPdf.size()));
  ASSERT_GT(unsupported.StartDoc("no PDF"), 0);
  DrawPage(unsupported);
  EXPECT_LT(unsupported.EndDoc(), 0);
  EXPECT_EQ(unsupported.GetJobResult().state, PrintJobState::Failed);
  EXPECT_NE(unsupported.GetJobResult().message.Find("application/pdf"), -1)
      << unsupported.GetJobResult().message.GetString();

  const std::string ppd = std::string(TEST_DATA_DIR) + "/print/disc-printer.ppd";
  ASSERT_EQ(std::system(("lpadmin -p Vinacle_Gone -E -v file:///dev/null -P '" + ppd + "'").c_str()), 0);
  std::vector<BYTE> gone = DevModeOf("Vinacle_Gone");
  CPrinterDC dc;
  ASSERT_TRUE(dc.CreatePrinterDC("Vinacle_Gone", Dm(gone), gone.size()));
  ASSERT_GT(dc.StartDoc("gone"), 0);
  DrawPage(dc);
  ASSERT_EQ(std::system("lpadmin -x Vinacle_Gone"), 0);
  EXPECT_LT(dc.EndDoc(), 0);
  EXPECT_EQ(dc.GetJobResult().state, PrintJobState::NoPrinter);
}

}  // namespace
