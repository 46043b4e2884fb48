// The listing writer's wrapping: one described entry of DESCRIPT.ION made
// into FILES.BBS lines, written to an output that only counts bytes.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/micro_services.h"
#include "conversion/listing_writer.h"

namespace quarnel::bench {
namespace {

void WriteEntries(benchmark::State& State, const std::vector<std::string>& Lines) {
  std::uint64_t BytesWritten = 0;
  CountingOutput FilesBbs(BytesWritten);
  ListingWriter Writer(FilesBbs);
  std::size_t Next = 0;
  for (auto _ : State) {
    Writer.WriteListingEntry(Lines[Next]);
    Next = Next + 1 == Lines.size() ? 0 : Next + 1;
  }
  benchmark::DoNotOptimize(BytesWritten);
  State.SetItemsProcessed(State.iterations());
  State.counters["lines/entry"] =
      static_cast<double>(Writer.RecordsWritten()) / static_cast<double>(State.iterations());
}

// The mix of the benchmark's areas: 2 to 20 words, most entries wrap.
void BenchListingWriterMixed(benchmark::State& State) {
  static const std::vector<std::string> Lines = SampleLines(4096);
  WriteEntries(State, Lines);
}
BENCHMARK(BenchListingWriterMixed);

// Entries of a given length in words of 5 letters: 1, 2, 3 and 8 lines.
void BenchListingWriterLength(benchmark::State& State) {
  std::string Line = "FILENAME.ZIP";
  while (Line.size() < static_cast<std::size_t>(State.range(0))) Line += " words";
  WriteEntries(State, {Line});
}
BENCHMARK(BenchListingWriterLength)->Arg(40)->Arg(80)->Arg(120)->Arg(360);

// A word longer than a line: the hard split.
void BenchListingWriterHardSplit(benchmark::State& State) {
  WriteEntries(State, {"LONGWORD.TXT " + std::string(200, 'x') + " end"});
}
BENCHMARK(BenchListingWriterHardSplit);

}  // namespace
}  // namespace quarnel::bench
