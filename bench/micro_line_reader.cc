// The line reader over DESCRIPT.ION-like text held in memory: what reading
// costs per line and per byte, without the system calls.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "bench/micro_services.h"
#include "conversion/line_reader.h"
#include "testing/fake_input_file.h"

namespace quarnel::bench {
namespace {

constexpr std::size_t LinesPerText = 10000;

std::string JoinWithCrLf(const std::vector<std::string>& Lines) {
  std::string Text;
  for (const std::string& Line : Lines) Text += Line + "\r\n";
  return Text;
}

void ReadAll(benchmark::State& State, const std::string& Text) {
  std::string Line;
  for (auto _ : State) {
    FakeInputFile Input(Text);
    LineReader Reader(Input);
    while (!Reader.AtEnd()) {
      Reader.ReadLine(Line);
      benchmark::DoNotOptimize(Line.data());
    }
  }
  State.SetItemsProcessed(State.iterations() * static_cast<std::int64_t>(LinesPerText));
  State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(Text.size()));
}

// Names with descriptions of 2 to 20 words, CR LF line ends.
void BenchLineReaderDescribed(benchmark::State& State) {
  static const std::string Text = JoinWithCrLf(SampleLines(LinesPerText));
  ReadAll(State, Text);
}
BENCHMARK(BenchLineReaderDescribed);

// Names alone: the per-line cost dominates.
void BenchLineReaderNamesOnly(benchmark::State& State) {
  static const std::string Text = [] {
    std::vector<std::string> Lines = SampleLines(LinesPerText);
    for (std::string& Line : Lines) Line.resize(12);
    return JoinWithCrLf(Lines);
  }();
  ReadAll(State, Text);
}
BENCHMARK(BenchLineReaderNamesOnly);

// Bare CR line ends, with NULs sprinkled in: the slower special-byte path.
void BenchLineReaderCrAndNuls(benchmark::State& State) {
  static const std::string Text = [] {
    std::string Joined;
    for (std::string& Line : SampleLines(LinesPerText)) {
      Line.insert(Line.size() / 2, 1, '\0');
      Joined += Line + "\r";
    }
    return Joined;
  }();
  ReadAll(State, Text);
}
BENCHMARK(BenchLineReaderCrAndNuls);

// NULs as data, as a read from the disk's cache hands them over, 2 GB of them.
class NulInput : public InputFile {
 public:
  explicit NulInput(std::size_t Size) : Left_(Size) {}
  std::size_t Read(char* Buffer, std::size_t Size) override {
    const std::size_t Count = std::min(Size, Left_);
    std::memset(Buffer, 0, Count);
    Left_ -= Count;
    return Count;
  }
  void Close() override {}

 private:
  std::size_t Left_;
};

void BenchLineReaderTwoGigabytesOfNuls(benchmark::State& State) {
  constexpr std::size_t Size = std::size_t{2} << 30;
  std::string Line;
  for (auto _ : State) {
    NulInput Input(Size);
    LineReader Reader(Input);
    while (!Reader.AtEnd()) Reader.ReadLine(Line);
    benchmark::DoNotOptimize(Line.data());
  }
  State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(Size));
}
BENCHMARK(BenchLineReaderTwoGigabytesOfNuls)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace quarnel::bench
