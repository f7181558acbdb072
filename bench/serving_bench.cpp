// What one scheme request costs: the handler against a bare Brotli decode of the same stored
// stream and a memcpy of the decompressed size, for every embedded resource, then a summary
// with the ratio handler / raw decode. Prints figures; never fails on a time.
#include <benchmark/benchmark.h>
#include <brotli/decode.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "resource_table.h"
#include "scheme_handler.h"

namespace {

constexpr std::string_view kOrigin = "numora://localhost";

// Diagnostics go nowhere: the page's own requests never miss, and printing is not serving.
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
};
NullBuffer null_buffer;
std::ostream null_stream(&null_buffer);

// The address the web view asks for: the bare origin for the entry page.
std::string url_of(std::string_view key) {
  return key == "/index.html" ? std::string(kOrigin) : std::string(kOrigin) + std::string(key);
}

std::size_t decoded_size(const numora::ResourceEntry& entry) {
  return numora::find_resource(numora::embedded_resources(), entry.key).value().size();
}

void handler(benchmark::State& state, const numora::ResourceEntry* entry) {
  const numora::SchemeSource source{numora::embedded_resources(), kOrigin};
  const numora::SchemeRequest request{url_of(entry->key), "GET"};
  for (auto _ : state) {
    auto response = numora::answer_scheme_request(source, request, null_stream);
    benchmark::DoNotOptimize(response);
  }
}

// The floor: one-shot decode into a buffer of the known decoded size, allocated per request as a
// server must (left uninitialised, as the decoder writes every byte).
void raw_decode(benchmark::State& state, const numora::ResourceEntry* entry) {
  const std::size_t size = decoded_size(*entry);
  for (auto _ : state) {
    std::unique_ptr<uint8_t[]> out(new uint8_t[size]);
    std::size_t out_size = size;
    const auto result = BrotliDecoderDecompress(entry->size, entry->data, &out_size, out.get());
    if (result != BROTLI_DECODER_RESULT_SUCCESS || out_size != size) {
      state.SkipWithError("stored stream does not decode");
      break;
    }
    benchmark::DoNotOptimize(out.get());
    benchmark::ClobberMemory();
  }
}

void copy(benchmark::State& state, const numora::ResourceEntry* entry) {
  const std::vector<char> from(decoded_size(*entry), 'x');
  std::vector<char> to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}

// Everything an offline load of the page asks for, one request after the other.
void whole_page(benchmark::State& state) {
  const numora::SchemeSource source{numora::embedded_resources(), kOrigin};
  std::vector<numora::SchemeRequest> requests;
  for (const auto& entry : numora::embedded_resources()) {
    requests.push_back({url_of(entry.key), "GET"});
  }
  for (auto _ : state) {
    for (const auto& request : requests) {
      auto response = numora::answer_scheme_request(source, request, null_stream);
      benchmark::DoNotOptimize(response);
    }
  }
}

// Keeps the median of each benchmark's repetitions for the summary table.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.aggregate_name != "median") continue;
      medians_[run.run_name.function_name] =
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
    }
  }
  double median_ns(const std::string& name) const {
    const auto it = medians_.find(name);
    return it == medians_.end() ? 0 : it->second;
  }

 private:
  std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  constexpr int kRepetitions = 9;
  for (const auto& entry : numora::embedded_resources()) {
    const std::string key(entry.key);
    for (auto [kind, fn] : {std::pair{"handler", &handler}, std::pair{"raw_decode", &raw_decode},
                            std::pair{"memcpy", &copy}}) {
      benchmark::RegisterBenchmark((std::string(kind) + key).c_str(), fn, &entry)
          ->Unit(benchmark::kMicrosecond)
          ->Repetitions(kRepetitions)
          ->ReportAggregatesOnly(true);
    }
  }
  benchmark::RegisterBenchmark("whole_page", whole_page)
      ->Unit(benchmark::kMicrosecond)
      ->Repetitions(kRepetitions)
      ->ReportAggregatesOnly(true);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\nPer request (median of %d repetitions, microseconds)\n", kRepetitions);
  std::printf("%-30s %9s %9s %10s %9s %16s\n", "resource", "bytes", "handler", "raw_decode",
              "memcpy", "handler/raw");
  double worst = 0;
  for (const auto& entry : numora::embedded_resources()) {
    const std::string key(entry.key);
    const double h = reporter.median_ns("handler" + key);
    const double r = reporter.median_ns("raw_decode" + key);
    const double m = reporter.median_ns("memcpy" + key);
    if (h == 0 || r == 0) continue;  // filtered out on the command line
    worst = std::max(worst, h / r);
    std::printf("%-30s %9zu %9.2f %10.2f %9.3f %15.3fx\n", key.c_str(), decoded_size(entry),
                h / 1e3, r / 1e3, m / 1e3, h / r);
  }
  if (const double page = reporter.median_ns("whole_page"); page > 0) {
    std::printf("whole page (%zu requests): %.3f ms\n", numora::embedded_resources().size(),
                page / 1e6);
  }
  if (worst > 0) std::printf("worst handler/raw ratio: %.3fx (goal: at most 1.10x)\n", worst);
  return 0;
}
