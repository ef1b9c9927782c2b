// Helpers of the export tests: a design with coloured parts, an export run
// to its end, temporary folders, and ImageMagick's identify to read the
// files back.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "../design/RenderTestSupport.h"
#include "print/ExportJob.h"

namespace exporttest {

inline std::string MakeTempFolder() {
  char pattern[] = "/tmp/vinacle-export-XXXXXX";
  const char* dir = mkdtemp(pattern);
  return dir ? dir : "";
}

inline std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// identify's answer for a format string (escapes like %m %w %h).
inline std::string Identify(const std::string& path, const std::string& format) {
  return Shell("identify -format '" + format + "' '" + path + "' 2>&1");
}

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline int CountEntries(const std::string& folder) {
  return std::atoi(Shell("ls -A '" + folder + "' | wc -l").c_str());
}

// Waits until the job's state leaves kWorking (at most ten seconds).
inline int WaitFor(CExportJob& job) {
  for (int i = 0; i < 10000 && job.State() == CExportJob::kWorking; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return job.State();
}

// The whole export as the dialog drives it; the final state.
inline int Export(CTavrel6View& view, int part, int resolution, int type, const std::string& path, int border = 0,
                  int overlap = 0) {
  static const int dpis[3] = {150, 300, 600};
  static const int overlaps[4] = {0, 50, 100, 150};
  const CSize size = ExportImageSize(view, part, dpis[resolution], overlaps[overlap]);
  CExportJob job(size.cx, size.cy, dpis[resolution], type, path.c_str());
  job.StartAllocation();
  if (WaitFor(job) != CExportJob::kAllocated || !job.Allocated()) return -2;
  job.TakeAllocation();
  job.StartSave(RenderExportPart(view, part, resolution, border, overlap));
  return WaitFor(job);
}

// A single jewel-case design whose parts are filled with known colours.
struct ExportFixture : rendertest::RenderFixture {
  ExportFixture() {
    SetFill("Disc 1", kDisc);
    SetFill("Front Cover", kFront);
  }
  static constexpr COLORREF kDisc = RGB(200, 30, 40);
  static constexpr COLORREF kFront = RGB(20, 120, 220);
};

}  // namespace exporttest
