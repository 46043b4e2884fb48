// The console's printing and scrolling as the record loop uses it: one
// "NAME.EXT Validated." line per accepted file in the framed print window,
// so that every line scrolls the window once the screen is full.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bench/micro_services.h"
#include "console/console.h"
#include "console/frame.h"
#include "system/text/output_buffer.h"
#include "system/text/transcript_display.h"

namespace quarnel::bench {
namespace {

// A console set up as the run leaves it before the record loop.
void SetUpAsRun(Console& Screen) {
  FrameSetUp(Screen);
  PrintWindowSetUp(Screen);
  ShowComposedPage(Screen);
  Screen.SetColour(4);
}

std::vector<std::string> SampleNames() {
  std::vector<std::string> Names = SampleLines(256);
  for (std::string& Name : Names) Name.resize(12);
  return Names;
}

void PrintRecordLines(benchmark::State& State, Console& Screen) {
  static const std::vector<std::string> Names = SampleNames();
  std::size_t Next = 0;
  for (auto _ : State) {
    Screen.PrintText(Names[Next]);
    Screen.PrintLine(" Validated.");
    Next = (Next + 1) % Names.size();
  }
  State.SetItemsProcessed(State.iterations());
}

// The console alone: the display draws nothing.
void BenchConsoleRecordLine(benchmark::State& State) {
  NullDisplay Display;
  Console Screen(Display);
  SetUpAsRun(Screen);
  PrintRecordLines(State, Screen);
}
BENCHMARK(BenchConsoleRecordLine);

// With the transcript of a redirected run, written to /dev/null.
void BenchConsoleRecordLineTranscript(benchmark::State& State) {
  const int Sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
  {
    OutputBuffer Out(Sink);
    TranscriptDisplay Display(Out);
    Console Screen(Display);
    SetUpAsRun(Screen);
    PrintRecordLines(State, Screen);
  }
  close(Sink);
}
BENCHMARK(BenchConsoleRecordLineTranscript);

// A line end alone: the scroll of the 21-row window.
void BenchConsoleScroll(benchmark::State& State) {
  NullDisplay Display;
  Console Screen(Display);
  SetUpAsRun(Screen);
  for (auto _ : State) Screen.PrintEmptyLine();
  State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BenchConsoleScroll);

// A text that runs on over three rows, with a tab in it.
void BenchConsoleLongText(benchmark::State& State) {
  NullDisplay Display;
  Console Screen(Display);
  SetUpAsRun(Screen);
  const std::string Text = std::string(100, 'x') + "\t" + std::string(100, 'y');
  for (auto _ : State) Screen.PrintLine(Text);
  State.SetItemsProcessed(State.iterations());
  State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(Text.size()));
}
BENCHMARK(BenchConsoleLongText);

}  // namespace
}  // namespace quarnel::bench
