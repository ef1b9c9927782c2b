/*
 * Offers a Windows-style clipboard on top of Qt's. Writing is a transaction: between OpenClipboard
 * and CloseClipboard the formats gather in g_pending, and closing hands them to Qt in one piece.
 * Reading needs no open and goes to Qt's clipboard, so data still pending is not seen. Bitmaps are
 * translated between packed DIBs and QImage, registered formats through a table from id to MIME
 * type.
 */
#include "platform/system/Clipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <map>
#include <memory>

#include "platform/window/WndPrivate.h"

namespace {

std::map<UINT, QString>& Formats() {
  static std::map<UINT, QString> f;
  return f;
}
// Null when nothing was emptied or set since the last publish; closing then leaves the system
// clipboard as it was.
std::unique_ptr<QMimeData> g_pending;
bool g_open = false;

QString MimeOf(UINT format) {
  // Uses find, not operator[], which would add an entry for an unknown id and so shift the ids
  // that RegisterClipboardFormat derives from the size.
  auto it = Formats().find(format);
  return it == Formats().end() ? QString() : it->second;
}

// A packed DIB from an image: 24-bit, bottom-up rows padded to 4 bytes.
std::vector<BYTE> PackDib(const QImage& source) {
  const QImage img = source.convertToFormat(QImage::Format_RGB888);
  const int w = img.width(), h = img.height();
  // Rounds the row up to a multiple of 4: a width of 5 needs 15 bytes and gets 16.
  const int stride = (w * 3 + 3) & ~3;
  std::vector<BYTE> out(40 + static_cast<std::size_t>(stride) * h, 0);
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<BYTE>(v >> (8 * i));
  };
  put32(0, 40);
  put32(4, static_cast<std::uint32_t>(w));
  put32(8, static_cast<std::uint32_t>(h));
  out[12] = 1;
  out[14] = 24;
  put32(20, static_cast<std::uint32_t>(stride * h));
  for (int y = 0; y < h; ++y) {
    const uchar* src = img.constScanLine(y);
    // Image row 0 goes last: with h = 3 it lands in stored row 2. Within a row, red and blue
    // change places, as a DIB stores blue first.
    BYTE* dst = &out[40 + static_cast<std::size_t>(h - 1 - y) * stride];
    for (int x = 0; x < w; ++x) {
      dst[x * 3] = src[x * 3 + 2];
      dst[x * 3 + 1] = src[x * 3 + 1];
      dst[x * 3 + 2] = src[x * 3];
    }
  }
  return out;
}

// A packed DIB as a BMP file, which Qt reads with its checks.
QImage UnpackDib(const std::vector<BYTE>& dib) {
  if (dib.size() < 40) return QImage();
  QByteArray bmp;
  const std::uint32_t total = static_cast<std::uint32_t>(14 + dib.size());
  const std::uint32_t headerSize = dib[0] | (dib[1] << 8) | (dib[2] << 16) | (static_cast<std::uint32_t>(dib[3]) << 24);
  if (headerSize < 40 || headerSize > dib.size()) return QImage();
  const int bits = dib[14] | (dib[15] << 8);
  std::uint32_t colors = dib[32] | (dib[33] << 8) | (dib[34] << 16) | (static_cast<std::uint32_t>(dib[35]) << 24);
  if (colors == 0 && bits <= 8) colors = 1u << bits;
  if (colors > 256) return QImage();
  const std::uint32_t compression = dib[16] | (dib[17] << 8);
  // Bit-field bitmaps with the plain 40-byte header keep three 4-byte colour masks behind it;
  // larger headers contain them.
  const std::uint32_t masks = compression == 3 && headerSize == 40 ? 12 : 0;
  // Pixels start behind the 14-byte file header, the info header, the masks and the palette: at 54
  // for a plain 24-bit image.
  const std::uint32_t offset = 14 + headerSize + masks + colors * 4;
  if (offset > total) return QImage();
  bmp.resize(14);
  auto put32 = [&](int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<char>(v >> (8 * i));
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put32(2, total);
  put32(6, 0);
  put32(10, offset);
  bmp.append(reinterpret_cast<const char*>(dib.data()), static_cast<qsizetype>(dib.size()));
  QImage img;
  img.loadFromData(bmp, "BMP");
  return img;
}

}  // namespace

UINT RegisterClipboardFormat(LPCTSTR name) {
  if (!name || !*name) return 0;
  // The name is lower-cased, so spellings that differ only in case share one id.
  const QString mime = "application/x-vinacle-" + QString::fromLatin1(name).toLower();
  for (const auto& [id, m] : Formats())
    if (m == mime) return id;
  // Entries are not removed, so the size gives the next free id: 0xC000, 0xC001 and so on.
  const UINT id = 0xC000 + static_cast<UINT>(Formats().size());
  Formats()[id] = mime;
  return id;
}

BOOL OpenClipboard(HWND) {
  AfxEnsureGuiApp();
  if (g_open) return FALSE;
  g_open = true;
  return TRUE;
}

BOOL EmptyClipboard() {
  if (!g_open) return FALSE;
  g_pending = std::make_unique<QMimeData>();
  return TRUE;
}

BOOL SetClipboardData(UINT format, const std::vector<BYTE>& data) {
  if (!g_open) return FALSE;
  if (!g_pending) g_pending = std::make_unique<QMimeData>();
  if (format == CF_TEXT) {
    std::size_t n = 0;
    while (n < data.size() && data[n]) ++n;  // the text ends at its NUL
    CString text(reinterpret_cast<const char*>(data.data()), static_cast<int>(n));
    g_pending->setText(ToQt(text).replace("\r\n", "\n"));
  } else if (format == CF_DIB) {
    const QImage img = UnpackDib(data);
    // A rejected bitmap leaves the formats already pending in place.
    if (img.isNull()) return FALSE;
    g_pending->setImageData(img);
  } else {
    const QString mime = MimeOf(format);
    if (mime.isEmpty()) return FALSE;
    g_pending->setData(mime, QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size())));
  }
  return TRUE;
}

BOOL CloseClipboard() {
  if (!g_open) return FALSE;
  g_open = false;
  // Qt takes ownership of the object, and release leaves g_pending null for the next round.
  if (g_pending) QGuiApplication::clipboard()->setMimeData(g_pending.release());
  return TRUE;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  AfxEnsureGuiApp();
  const QMimeData* m = QGuiApplication::clipboard()->mimeData();
  if (!m) return FALSE;
  if (format == CF_TEXT) return m->hasText();
  if (format == CF_DIB) return m->hasImage();
  const QString mime = MimeOf(format);
  return !mime.isEmpty() && m->hasFormat(mime);
}

BOOL GetClipboardData(UINT format, std::vector<BYTE>& data) {
  data.clear();
  AfxEnsureGuiApp();
  const QMimeData* m = QGuiApplication::clipboard()->mimeData();
  if (!m) return FALSE;
  if (format == CF_TEXT) {
    if (!m->hasText()) return FALSE;
    QString t = m->text();
    // CRLF pairs are first reduced to LF; otherwise "\r\n" would come out as "\r\r\n".
    t.replace("\r\n", "\n").replace("\n", "\r\n");
    const CString bytes = FromQt(t);
    data.assign(bytes.GetString(), bytes.GetString() + bytes.GetLength());
    data.push_back(0);
    return TRUE;
  }
  if (format == CF_DIB) {
    if (!m->hasImage()) return FALSE;
    const QImage img = qvariant_cast<QImage>(m->imageData());
    if (img.isNull()) return FALSE;
    data = PackDib(img);
    return TRUE;
  }
  const QString mime = MimeOf(format);
  if (mime.isEmpty() || !m->hasFormat(mime)) return FALSE;
  const QByteArray b = m->data(mime);
  data.assign(b.begin(), b.end());
  return TRUE;
}
