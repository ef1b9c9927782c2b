/*
 * Draws printer pages into an in-memory PDF and submits it as one job. CreatePrinterDC measures
 * the device mode and registers PrinterDCState as the DC's document sink, whose calls then run
 * StartDoc, StartPage and EndPage for the pages, and EndDoc or AbortDoc. ResetDC may swap the
 * device mode along the way; the state keeps the current mode for layout and the first page's mode
 * for the job options.
 */
#include "platform/print/PrinterDC.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <cstring>

#include "platform/gdi/DeviceGeometry.h"
#include "platform/gdi/QtBridge.h"

struct PrinterDCState : gdi::DocumentSink {
  CPrinterDC* dc = nullptr;
  CPrintSystem* system = nullptr;
  CString device;
  std::vector<BYTE> devMode;     // the current one
  std::vector<BYTE> jobDevMode;  // the first page's: the job's options
  PrinterMetrics metrics;
  CString docName;
  QByteArray bytes;
  std::unique_ptr<QBuffer> buffer;
  std::unique_ptr<QPdfWriter> writer;
  std::vector<BYTE> document;
  PrintJobResult result;
  BOOL send = TRUE;
  bool inDoc = false;
  int pages = 0;

  bool Landscape() const {
    const auto* dm = reinterpret_cast<const DEVMODE*>(devMode.data());
    return dm->dmOrientation == DMORIENT_LANDSCAPE;
  }
  // The paper upright, in device pixels.
  QSize Paper() const {
    // The metrics are already turned for landscape, so they are swapped back here: Letter at 300
    // dpi measures 3300 x 2550 and gives paper of 2550 x 3300.
    return Landscape() ? QSize(metrics.physicalHeight, metrics.physicalWidth)
                       : QSize(metrics.physicalWidth, metrics.physicalHeight);
  }

  bool Measure(const DEVMODE* dm, std::size_t size) {
    PrinterMetrics m;
    // Results go into a local first, so a failure leaves the previous mode and metrics in place.
    if (!GetPrinterMetrics(*system, device.GetString(), dm, size, m) || m.logPixelsX <= 0) return false;
    devMode.assign(reinterpret_cast<const BYTE*>(dm), reinterpret_cast<const BYTE*>(dm) + size);
    metrics = m;
    for (int cap : {HORZRES, VERTRES, LOGPIXELSX, LOGPIXELSY, PHYSICALWIDTH, PHYSICALHEIGHT, PHYSICALOFFSETX,
                    PHYSICALOFFSETY})
      gdi::SetDeviceCap(*dc, cap, m.GetDeviceCaps(cap));
    return true;
  }

  QPageLayout Layout() const {
    const QSize paper = Paper();
    const double dpi = metrics.logPixelsX;
    // Pixels become points at 72 to the inch: 2550 pixels at 300 dpi are 612 points. The page has
    // no margins because PlaceDevice applies the offsets itself.
    const QPageSize size(QSizeF(paper.width() * 72.0 / dpi, paper.height() * 72.0 / dpi), QPageSize::Point,
                         QString(), QPageSize::ExactMatch);
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
  }

  // Where the device's pixels lie on the upright paper.
  void PlaceDevice() {
    // In landscape a device point (x, y) lands at (y + offsetY, height - offsetX - x). For Letter
    // at 300 dpi with 75 pixel margins, the device origin falls on (75, 3225), and growing x moves
    // up the paper.
    QTransform t;
    if (Landscape()) {
      // Turned a quarter to the left: the device's left edge is the paper's
      // bottom edge.
      t = QTransform(0, -1, 1, 0, metrics.physicalOffsetY, Paper().height() - metrics.physicalOffsetX);
    } else {
      t = QTransform::fromTranslate(metrics.physicalOffsetX, metrics.physicalOffsetY);
    }
    gdi::SetDeviceGeometry(*dc, metrics.horzRes, metrics.vertRes, t);
  }

  int StartDoc(const char* name) override {
    if (inDoc) return -1;
    docName = name;
    bytes.clear();
    buffer = std::make_unique<QBuffer>(&bytes);
    buffer->open(QIODevice::WriteOnly);
    writer = std::make_unique<QPdfWriter>(buffer.get());
    writer->setResolution(metrics.logPixelsX);
    writer->setCreator("Vinacle");
    writer->setTitle(QString::fromUtf8(CString(name).ToUtf8().c_str()));
    writer->setPageLayout(Layout());
    gdi::AttachDevice(*dc, writer.get(), gdi::DeviceKind::Printer);
    // AttachDevice starts from the defaults: the printer's answers again.
    const std::vector<BYTE> dm = devMode;
    // Measure assigns devMode from the pointer it is given, so it gets a copy and not devMode's
    // own storage.
    Measure(reinterpret_cast<const DEVMODE*>(dm.data()), dm.size());
    inDoc = true;
    pages = 0;
    document.clear();
    result = PrintJobResult();
    return 1;
  }

  int StartPage() override {
    if (!inDoc) return -1;
    if (pages == 0) {
      // Taken at the first page, not in StartDoc, so a ResetDC between the two still decides the
      // job's options. Later ResetDC calls change page layout but not the job's media, tray or
      // copies.
      jobDevMode = devMode;
      writer->setPageLayout(Layout());
      // The painter begins the first page.
      gdi::BeginQtPaint(*dc);
      gdi::EndQtPaint(*dc);
    } else {
      // The layout must be set before newPage, which applies it to the page it starts.
      writer->setPageLayout(Layout());
      if (!writer->newPage()) return -1;
    }
    ++pages;
    PlaceDevice();
    return 1;
  }

  int EndPage() override { return inDoc ? 1 : -1; }

  int EndDoc() override {
    if (!inDoc) return -1;
    inDoc = false;
    // The DC ended the painter: the document is complete.
    gdi::ReleaseSurface(*dc);
    // The writer points at the buffer and the buffer at bytes, so they go in that order, and bytes
    // is read once both are finished.
    writer.reset();
    buffer.reset();
    document.assign(bytes.begin(), bytes.end());
    bytes.clear();
    // A document without pages is not submitted and counts as a failure.
    if (pages == 0) return -1;
    if (!send) return 1;
    PrintJobOptions options;
    GetJobOptions(*system, device.GetString(), reinterpret_cast<const DEVMODE*>(jobDevMode.data()),
                  jobDevMode.size(), options);
    // The pages are upright on the paper already, at their size.
    std::erase_if(options, [](const auto& o) { return o.first == "orientation-requested"; });
    // GetJobOptions asks for 4 in landscape, which would turn pages that PlaceDevice has already
    // turned; 3 is portrait.
    options.emplace_back("orientation-requested", "3");
    options.emplace_back("print-scaling", "none");
    return system->SubmitJob(device.GetString(), docName.GetString(), document, options, result) ? 1 : -1;
  }

  int AbortDoc() override {
    if (!inDoc) return -1;
    inDoc = false;
    gdi::ReleaseSurface(*dc);
    writer.reset();
    buffer.reset();
    bytes.clear();
    return 1;
  }
};

CPrinterDC::CPrinterDC() : m_p(std::make_unique<PrinterDCState>()) { m_p->dc = this; }

CPrinterDC::~CPrinterDC() {
  if (m_p->inDoc) m_p->AbortDoc();
  // The CDC base outlives m_p, so its sink pointer is cleared before the state is destroyed.
  gdi::SetDocumentSink(*this, nullptr);
  gdi::ReleaseSurface(*this);
}

BOOL CPrinterDC::CreatePrinterDC(const char* device, const DEVMODE* devMode, std::size_t size,
                                 CPrintSystem* system) {
  if (m_p->inDoc || !device || !*device || !IsValidDevMode(devMode, size)) return FALSE;
  m_p->system = system ? system : &GetPrintSystem();
  m_p->device = device;
  if (!m_p->Measure(devMode, size)) return FALSE;
  gdi::SetDocumentSink(*this, m_p.get());
  return TRUE;
}

BOOL CPrinterDC::ResetDC(const DEVMODE* devMode, std::size_t size) {
  if (!m_p->system || !IsValidDevMode(devMode, size)) return FALSE;
  if (!m_p->Measure(devMode, size)) return FALSE;
  // With a page already started, the new mapping takes effect at once, while the writer's layout
  // waits for the next StartPage. Before the first page, StartPage does both.
  if (m_p->inDoc && m_p->pages > 0) m_p->PlaceDevice();
  return TRUE;
}

void CPrinterDC::SetSendJob(BOOL send) { m_p->send = send; }
const PrinterMetrics& CPrinterDC::Metrics() const { return m_p->metrics; }
const std::vector<BYTE>& CPrinterDC::GetDocument() const { return m_p->document; }
const PrintJobResult& CPrinterDC::GetJobResult() const { return m_p->result; }
int CPrinterDC::GetPageCount() const { return m_p->pages; }

void SetPreviewDeviceCaps(CDC& dc, int dpi, int width, int height) {
  for (auto [cap, value] : {std::pair<int, int>{LOGPIXELSX, dpi}, {LOGPIXELSY, dpi}, {HORZRES, width},
                            {VERTRES, height}, {PHYSICALWIDTH, width}, {PHYSICALHEIGHT, height}})
    gdi::SetDeviceCap(dc, cap, value);
}
