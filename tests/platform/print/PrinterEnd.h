// What reached the printer's end of the private print server: a job as the
// driverless printer (ippeveprinter, VINACLE_IPP_PRINTER) received it, and
// the options cupsd handed the filter of the PPD queue Vinacle_Args.
#pragma once

#include <cups/cups.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

namespace printerend {

using Attributes = std::map<std::string, std::string>;

inline Attributes AttributesOf(ipp_t* response) {
  Attributes out;
  for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
    if (!ippGetName(a) || ippGetGroupTag(a) != IPP_TAG_JOB) continue;
    char value[2048];
    ippAttributeString(a, value, sizeof value);
    out[ippGetName(a)] = value;
  }
  return out;
}

// The attributes (as text) of the job the driverless printer received under
// that title, waiting up to 20 s for it; empty when none came.
inline Attributes ReceivedJob(const std::string& title) {
  const char* uri = std::getenv("VINACLE_IPP_PRINTER");
  if (!uri) return {};
  char scheme[16], user[64], host[256], resource[256];
  int port = 0;
  httpSeparateURI(HTTP_URI_CODING_ALL, uri, scheme, sizeof scheme, user, sizeof user, host, sizeof host, &port,
                  resource, sizeof resource);
  http_t* http = httpConnect2(host, port, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1, 5000, nullptr);
  if (!http) return {};
  Attributes found;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (found.empty() && std::chrono::steady_clock::now() < until) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
    ipp_t* response = cupsDoRequest(http, request, resource);
    // One job after another: each starts with its job-id.
    Attributes job;
    auto take = [&] {
      if (job["job-name"] == title) found = job;
      job.clear();
    };
    for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
      if (!ippGetName(a)) {
        take();
        continue;
      }
      if (ippGetGroupTag(a) != IPP_TAG_JOB) continue;
      char value[2048];
      ippAttributeString(a, value, sizeof value);
      job[ippGetName(a)] = value;
    }
    take();
    ippDelete(response);
    if (found.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  httpClose(http);
  return found;
}

// The options cupsd handed the filter of a job on Vinacle_Args, waiting up
// to 20 s for the filter to run; "" when it did not.
inline std::string FilterOptions(int jobId) {
  const char* root = std::getenv("CUPS_SERVERROOT");
  if (!root) return {};
  const auto file = std::filesystem::path(root).parent_path() / "args" / ("job-" + std::to_string(jobId));
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < until) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    if (!text.str().empty() && text.str().back() == '\n') return text.str().substr(0, text.str().size() - 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return {};
}

// One option of a filter's option list ("name=value name2=value2").
inline std::string Option(const std::string& options, const std::string& name) {
  std::istringstream words(options);
  std::string word;
  while (words >> word)
    if (word.compare(0, name.size() + 1, name + "=") == 0) return word.substr(name.size() + 1);
  return {};
}

}  // namespace printerend
