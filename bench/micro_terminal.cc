// The console's record lines drawn on a terminal: the terminal display on
// a pseudo-terminal whose other end a thread reads and drops, as a fast
// terminal would. Frames go out at most every 20 ms, as in the program, or
// after every line (FrameInterval 0), the most a terminal could be asked.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/micro_services.h"
#include "console/console.h"
#include "console/frame.h"
#include "system/posix/display_posix.h"

namespace quarnel::bench {
namespace {

// A pseudo-terminal of 80 by 25 whose output is read away and dropped.
class DrainedTerminal {
 public:
  DrainedTerminal() {
    Master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (Master_ < 0 || grantpt(Master_) != 0 || unlockpt(Master_) != 0) return;
    Slave_ = open(ptsname(Master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
    const winsize Size{ScreenRows, ScreenColumns, 0, 0};
    ioctl(Slave_, TIOCSWINSZ, &Size);
    Reader_ = std::thread([this] { Drain(); });
  }
  ~DrainedTerminal() {
    Stop_ = true;
    if (Reader_.joinable()) Reader_.join();
    if (Slave_ >= 0) close(Slave_);
    if (Master_ >= 0) close(Master_);
  }
  DrainedTerminal(const DrainedTerminal&) = delete;
  DrainedTerminal& operator=(const DrainedTerminal&) = delete;

  int Fd() const { return Slave_; }
  std::uint64_t BytesRead() const { return Read_; }

 private:
  void Drain() {
    char Buffer[65536];
    while (!Stop_) {
      pollfd Waiting{Master_, POLLIN, 0};
      if (poll(&Waiting, 1, 10) <= 0) continue;
      const ssize_t Got = read(Master_, Buffer, sizeof Buffer);
      if (Got > 0) Read_ += static_cast<std::uint64_t>(Got);
    }
  }

  int Master_ = -1;
  int Slave_ = -1;
  std::atomic<bool> Stop_{false};
  std::atomic<std::uint64_t> Read_{0};
  std::thread Reader_;
};

void DrawRecordLines(benchmark::State& State, std::chrono::nanoseconds Interval) {
  setenv("TERM", "xterm-256color", 1);
  DrainedTerminal Terminal;
  std::unique_ptr<TerminalDisplay> Display =
      TerminalDisplay::Open(Terminal.Fd(), TerminalDisplay::Options{Interval, true});
  if (!Display) {
    State.SkipWithError("no terminal display (pseudo-terminal or terminfo missing)");
    return;
  }
  Console Screen(*Display);
  FrameSetUp(Screen);
  PrintWindowSetUp(Screen);
  ShowComposedPage(Screen);
  Screen.SetColour(4);
  std::vector<std::string> Names = SampleLines(256);
  for (std::string& Name : Names) Name.resize(12);
  std::size_t Next = 0;
  for (auto _ : State) {
    Screen.PrintText(Names[Next]);
    Screen.PrintLine(" Validated.");
    Next = (Next + 1) % Names.size();
  }
  Screen.Finish();
  State.SetItemsProcessed(State.iterations());
  State.counters["bytes/line"] =
      static_cast<double>(Terminal.BytesRead()) / static_cast<double>(State.iterations());
}

void BenchConsoleRecordLineTerminal(benchmark::State& State) {
  DrawRecordLines(State, TerminalDisplay::DefaultOptions().FrameInterval);
}
BENCHMARK(BenchConsoleRecordLineTerminal);

void BenchConsoleRecordLineTerminalEveryLine(benchmark::State& State) {
  DrawRecordLines(State, std::chrono::nanoseconds(0));
}
BENCHMARK(BenchConsoleRecordLineTerminalEveryLine);

}  // namespace
}  // namespace quarnel::bench
