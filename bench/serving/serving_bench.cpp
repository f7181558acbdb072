// What one scheme request costs: the handler against a bare Brotli decode of the same stored
// stream and a memcpy of the decompressed size, for every embedded resource, then a summary
// with the ratio handler / raw decode. Prints figures; never fails on a time.
//   serving_bench [benchmark flags]   or   serving_bench --table_sizes
#include <benchmark/benchmark.h>
#include <brotli/decode.h>

#include <algorithm>
#include <chrono>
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
#include "test_origin.h"

namespace {

using numora::testing::kOrigin;
constexpr int kRepetitions = 9;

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

// One request through the handler, as the web view's callback makes it.
struct Serve {
  numora::SchemeSource source{numora::embedded_resources(), kOrigin};
  numora::SchemeRequest request;
  explicit Serve(const numora::ResourceEntry& entry) : request{url_of(entry.key), "GET"} {}
  void operator()() const {
    auto response = numora::answer_scheme_request(source, request, null_stream);
    benchmark::DoNotOptimize(response);
  }
};

// The floor: one-shot decode into a buffer of the known decoded size, allocated per request as a
// server must (left uninitialised, as the decoder writes every byte).
struct RawDecode {
  const numora::ResourceEntry& entry;
  std::size_t size;
  explicit RawDecode(const numora::ResourceEntry& e) : entry(e), size(decoded_size(e)) {}
  bool operator()() const {
    std::unique_ptr<uint8_t[]> out(new uint8_t[size]);
    std::size_t out_size = size;
    const auto result = BrotliDecoderDecompress(entry.size, entry.data, &out_size, out.get());
    benchmark::DoNotOptimize(out.get());
    benchmark::ClobberMemory();
    return result == BROTLI_DECODER_RESULT_SUCCESS && out_size == size;
  }
};

void handler(benchmark::State& state, const numora::ResourceEntry* entry) {
  const Serve serve(*entry);
  for (auto _ : state) serve();
}

void raw_decode(benchmark::State& state, const numora::ResourceEntry* entry) {
  const RawDecode decode(*entry);
  for (auto _ : state) {
    if (!decode()) {
      state.SkipWithError("stored stream does not decode");
      break;
    }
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

// The ratio handler / raw decode from pairs of blocks: a block of requests is timed right next
// to a block of raw decodes, in alternating order, and the median of the pairs' ratios kept.
// A slow spell of the machine then slows both halves of a pair alike.
void paired(benchmark::State& state, const numora::ResourceEntry* entry) {
  using Clock = std::chrono::steady_clock;
  const Serve serve(*entry);
  const RawDecode decode(*entry);
  const auto time_block = [](const auto& once, int n) {
    const auto start = Clock::now();
    for (int i = 0; i < n; ++i) once();
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  // Blocks of about 100 us: long against the clock's own cost, short against the load's swings.
  const int n = std::max(1, static_cast<int>(100e-6 / (time_block(decode, 16) / 16)));
  std::vector<double> ratios;
  bool serve_first = true;
  for (auto _ : state) {
    const double first = serve_first ? time_block(serve, n) : time_block(decode, n);
    const double second = serve_first ? time_block(decode, n) : time_block(serve, n);
    const double served = serve_first ? first : second;
    ratios.push_back(served / (serve_first ? second : first));
    serve_first = !serve_first;
  }
  std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
  state.counters["handler/raw"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
}

// Everything an offline load of the page asks for, one request after the other.
void whole_page(benchmark::State& state) {
  std::vector<Serve> requests;
  for (const auto& entry : numora::embedded_resources()) requests.emplace_back(entry);
  for (auto _ : state) {
    for (const auto& serve : requests) serve();
  }
}

// Keeps the median of each benchmark's repetitions for the summary table.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.aggregate_name != "median") continue;
      const std::string& name = run.run_name.function_name;
      times_ns_[name] =
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
      if (const auto it = run.counters.find("handler/raw"); it != run.counters.end()) {
        ratios_[name] = it->second;
      }
    }
  }
  double time_ns(const std::string& name) const { return find(times_ns_, name); }
  double ratio(const std::string& name) const { return find(ratios_, name); }

 private:
  static double find(const std::map<std::string, double>& map, const std::string& name) {
    const auto it = map.find(name);
    return it == map.end() ? 0 : it->second;
  }
  std::map<std::string, double> times_ns_;
  std::map<std::string, double> ratios_;
};

benchmark::internal::Benchmark* configure(benchmark::internal::Benchmark* b) {
  return b->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
}

// The table as the executable carries it: stored bytes against decompressed bytes.
void print_table_sizes() {
  std::size_t stored = 0, decoded = 0;
  for (const auto& entry : numora::embedded_resources()) {
    stored += entry.size;
    decoded += decoded_size(entry);
  }
  std::printf("resource table: %zu resources, %zu bytes stored (Brotli), %zu bytes decompressed\n",
              numora::embedded_resources().size(), stored, decoded);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--table_sizes") {
    print_table_sizes();
    return 0;
  }
  for (const auto& entry : numora::embedded_resources()) {
    const std::string key(entry.key);
    configure(benchmark::RegisterBenchmark(("handler" + key).c_str(), handler, &entry))
        ->MinTime(0.1);
    configure(benchmark::RegisterBenchmark(("raw_decode" + key).c_str(), raw_decode, &entry))
        ->MinTime(0.1);
    configure(benchmark::RegisterBenchmark(("memcpy" + key).c_str(), copy, &entry))->MinTime(0.1);
    // A fixed number of pairs: their time is not the figure, their ratio is.
    configure(benchmark::RegisterBenchmark(("paired" + key).c_str(), paired, &entry))
        ->Iterations(100);
  }
  configure(benchmark::RegisterBenchmark("whole_page", whole_page))->MinTime(0.1);

  // Repetitions of all benchmarks run shuffled, so a slow spell of the machine does not land
  // on one benchmark alone; the same flag given on the command line still wins.
  std::vector<char*> args(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  int args_count = static_cast<int>(args.size());
  benchmark::Initialize(&args_count, args.data());
  if (benchmark::ReportUnrecognizedArguments(args_count, args.data())) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf(
      "\nPer request, median of %d repetitions in microseconds; handler/raw as the ratio of those\n"
      "medians and, steadier on a busy machine, as the median ratio of paired blocks\n",
      kRepetitions);
  std::printf("%-30s %7s %9s %10s %8s %11s %8s\n", "resource", "bytes", "handler", "raw_decode",
              "memcpy", "handler/raw", "paired");
  double worst = 0;
  for (const auto& entry : numora::embedded_resources()) {
    const std::string key(entry.key);
    const double h = reporter.time_ns("handler" + key);
    const double r = reporter.time_ns("raw_decode" + key);
    const double m = reporter.time_ns("memcpy" + key);
    const double p = reporter.ratio("paired" + key);
    if (h == 0 || r == 0) continue;  // filtered out on the command line
    worst = std::max(worst, p);
    std::printf("%-30s %7zu %9.2f %10.2f %8.3f %10.3fx %7.3fx\n", key.c_str(), decoded_size(entry),
                h / 1e3, r / 1e3, m / 1e3, h / r, p);
  }
  if (const double page = reporter.time_ns("whole_page"); page > 0) {
    std::printf("whole page, %zu requests: %.3f ms (goal: well under 2 ms)\n",
                numora::embedded_resources().size(), page / 1e6);
  }
  if (worst > 0) std::printf("worst paired handler/raw: %.3fx (goal: at most 1.10x)\n", worst);
  return 0;
}
