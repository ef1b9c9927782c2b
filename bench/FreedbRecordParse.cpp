// Reading disc records: a usual record of 20 tracks and a hostile one that
// fills the client's whole reply limit with titles, indexes and comments.
#include <benchmark/benchmark.h>

#include <string>

#include "disc/FreedbClient.h"

namespace {

std::string Header() {
  return "210 rock 0c0e0e14\r\n# xmcd\r\n# Track frame offsets:\r\n#\t150\r\n# Disc length: 3600 seconds\r\n"
         "# Submitted via: tool 1.0\r\nDISCID=0c0e0e14\r\nDTITLE=Some Artist / Some Title\r\n";
}

std::string UsualRecord() {
  std::string body = Header();
  for (int i = 0; i < 20; ++i) body += "TTITLE" + std::to_string(i) + "=A track title of usual length\\n\r\n";
  for (int i = 0; i < 20; ++i) body += "EXTT" + std::to_string(i) + "=\r\n";
  return body;
}

// The size is tested before each round, so the text ends less than one round past 1 MiB (1 << 20
// bytes).
std::string HostileRecord() {
  std::string body = Header();
  const std::size_t limit = 1 << 20;
  for (int i = 0; body.size() < limit; ++i) {
    body += "TTITLE";
    // Two of three indexes lie beyond a signed 32-bit int: i = 1 gives 3999999999. The rest stay
    // within 0 to 99 and repeat: i = 0 and i = 300 both write TTITLE0.
    body += std::to_string(i % 3 ? 4000000000u - i : i % 100);
    body += "=";
    body.append(40, 'x');
    body += "\\\\n\r\n#";
    body += std::to_string(i);
    body += "\r\n";
  }
  return body;
}

void ParseRecord(benchmark::State& state, const std::string& text) {
  CString body(text);
  for (auto _ : state) {
    // Each round parses into a fresh record, so nothing carries over from the round before. The
    // body is built ahead of the loop, which keeps its copying out of the time.
    CFreedbRecord record;
    benchmark::DoNotOptimize(CFreedbClient::ParseXmcdRecord(body, record));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_UsualRecord(benchmark::State& state) { ParseRecord(state, UsualRecord()); }
void BM_HostileRecord(benchmark::State& state) { ParseRecord(state, HostileRecord()); }

}  // namespace

BENCHMARK(BM_UsualRecord);
BENCHMARK(BM_HostileRecord)->Unit(benchmark::kMillisecond);
