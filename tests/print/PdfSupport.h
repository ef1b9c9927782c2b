// Reading back what went to the private print server: the spooled document
// of a job (kept byte for byte on the stopped queue Vinacle_Held), its IPP
// options, and poppler's view of a PDF (page size, text, a raster).
#pragma once

#include <cups/cups.h>

#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace pdftest {

inline std::string Run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// The spool file of a job on the private server.
inline std::string SpoolFile(int jobId) {
  const char* root = std::getenv("CUPS_SERVERROOT");
  if (!root) return {};
  char name[32];
  std::snprintf(name, sizeof name, "d%05d-001", jobId);
  return (std::filesystem::path(root).parent_path() / "spool" / name).string();
}

inline std::vector<unsigned char> ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<unsigned char>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

inline std::string WriteTemp(const std::vector<unsigned char>& bytes) {
  char tmpl[] = "/tmp/vinacle-pdf-XXXXXX";
  int fd = mkstemp(tmpl);
  if (fd >= 0) {
    if (!bytes.empty() && write(fd, bytes.data(), bytes.size()) < 0) std::perror("write");
    close(fd);
  }
  return tmpl;
}

// "Page size: 612 x 792 pts" of a page.
inline std::string PageSize(const std::string& pdf, int page) {
  std::string info = Run("pdfinfo -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf + "'");
  const std::string key = "Page" + std::string(page < 10 ? "    " : "   ") + std::to_string(page) + " size:";
  auto at = info.find(key);
  if (at == std::string::npos) return {};
  auto end = info.find(" pts", at);
  std::string size = info.substr(at + key.size(), end - at - key.size());
  size.erase(0, size.find_first_not_of(' '));
  return size;
}

inline int PageCount(const std::string& pdf) {
  std::string info = Run("pdfinfo '" + pdf + "'");
  auto at = info.find("Pages:");
  return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + 6);
}

inline std::string Text(const std::string& pdf) { return Run("pdftotext -layout '" + pdf + "' -"); }

// A page rastered at dpi, grey.
inline QImage Raster(const std::string& pdf, int page, int dpi) {
  const std::string out = pdf + "-r" + std::to_string(page);
  Run("pdftoppm -r " + std::to_string(dpi) + " -gray -png -singlefile -f " + std::to_string(page) + " -l " +
      std::to_string(page) + " '" + pdf + "' '" + out + "'");
  QImage image(QString::fromStdString(out + ".png"));
  std::filesystem::remove(out + ".png");
  return image;
}

// The box of the pixels darker than threshold inside a window of the page
// (everything when the window is empty).
inline QRect DarkBox(const QImage& image, QRect window = QRect(), int threshold = 128) {
  if (window.isEmpty()) window = image.rect();
  int l = INT32_MAX, t = INT32_MAX, r = -1, b = -1;
  for (int y = window.top(); y <= window.bottom() && y < image.height(); ++y)
    for (int x = window.left(); x <= window.right() && x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < threshold) {
        l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
      }
  return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

// The job's attributes that name options, as text.
inline std::map<std::string, std::string> JobOptions(const char* queue, int jobId) {
  std::map<std::string, std::string> out;
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  char uri[256];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s", queue);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
  ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
  for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
    if (!ippGetName(a)) continue;
    char value[1024];
    ippAttributeString(a, value, sizeof value);
    out[ippGetName(a)] = value;
  }
  ippDelete(response);
  return out;
}

}  // namespace pdftest
