#ifndef QUARNEL_BENCH_MICRO_SERVICES_H
#define QUARNEL_BENCH_MICRO_SERVICES_H

// Services that cost next to nothing, so that a microbenchmark measures the
// routine it drives and not a fake's bookkeeping. Output files count their
// bytes and keep none; the display draws nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.h"
#include "conversion/conversion_run.h"
#include "system/display.h"
#include "system/failure.h"

namespace quarnel::bench {

class CountingOutput : public OutputFile {
 public:
  explicit CountingOutput(std::uint64_t& Bytes) : Bytes_(Bytes) {}
  void Write(std::string_view Bytes) override { Bytes_ += Bytes.size(); }
  // One call per line, as the program's outputs take it.
  void WriteLine(std::string_view Front, std::string_view Back) override {
    Bytes_ += Front.size() + Back.size() + 2;
  }
  void Settle() override {}
  void TakeName() override {}
  void Discard() override {}
  void Close() override {}

 private:
  std::uint64_t& Bytes_;
};

// Writing counts into BytesWritten; nothing can be opened for reading.
class CountingFileSystem : public FileSystem {
 public:
  std::unique_ptr<InputFile> OpenIfPresent(std::string_view) override { return nullptr; }
  std::unique_ptr<OutputFile> OpenForWriting(std::string_view) override {
    return std::make_unique<CountingOutput>(BytesWritten);
  }
  const DeviceDetails& LastDeviceError() const override { return Details_; }

  std::uint64_t BytesWritten = 0;

 private:
  DeviceDetails Details_;
};

class NullDisplay : public Display {
 public:
  void RowLeft(const CellRow&) override { ++RowsLeft; }
  void Changed(const TextPage&) override {}
  void Refresh(const TextPage&) override {}
  void Bell() override {}
  void Finish(const TextPage&, int) override {}
  bool Redirected() const override { return true; }

  std::uint64_t RowsLeft = 0;
};

class StillClock : public Clock {
 public:
  LocalTime Now() override { return {}; }
};

class NoKeys : public Keyboard {
 public:
  std::string PollKey() override { return {}; }
  bool Exhausted() override { return true; }
  void AwaitKey(double) override {}
  bool Redirected() const override { return true; }
};

class NoInterrupts : public Interrupts {
 public:
  bool TakeBreak() override { return false; }
  int TakeStop() override { return 0; }
};

class SilentSpeaker : public Speaker {
 public:
  void Tone(int, float) override {}
};

class QuietProcess : public Process {
 public:
  std::string CommandTail() const override { return "/Q"; }
  void WriteStandardOutput(std::string_view) override {}
  void WriteStandardError(std::string_view) override {}
  bool StandardErrorIsTerminal() const override { return false; }
};

// Lines like those of the benchmark's areas: an upper-case 8.3 name and 2 to
// 20 words of 2 to 9 letters, the same on every call.
inline std::vector<std::string> SampleLines(std::size_t Count) {
  std::vector<std::string> Lines;
  std::uint64_t State = 88172645463325252ull;
  auto Next = [&State] {  // xorshift64
    State ^= State << 13;
    State ^= State >> 7;
    State ^= State << 17;
    return State;
  };
  for (std::size_t I = 0; I < Count; ++I) {
    std::string Line;
    for (int C = 0; C < 8; ++C) Line += static_cast<char>('A' + Next() % 26);
    Line += ".ZIP";
    const auto Words = 2 + Next() % 19;
    for (std::uint64_t W = 0; W < Words; ++W) {
      Line += ' ';
      const auto Letters = 2 + Next() % 8;
      for (std::uint64_t L = 0; L < Letters; ++L) Line += static_cast<char>('a' + Next() % 26);
    }
    Lines.push_back(std::move(Line));
  }
  return Lines;
}

// The long-name mode is not measured here: no name is found.
class NoLongNames : public LongNameLookup {
 public:
  bool FindFile(std::span<const std::string_view>, std::vector<std::string>&) override {
    return false;
  }
};

// All of them together, and a run over them.
struct MicroServices {
  StillClock Time;
  NoKeys Keys;
  SilentSpeaker Sound;
  CountingFileSystem Files;
  QuietProcess Host;
  NoInterrupts Breaks;
  NullDisplay Screen;
  Console TextConsole{Screen};
  NoLongNames LongNames;

  ConversionRun Run{Time, Keys, Sound, Files, Host, Breaks, TextConsole, LongNames};
};

}  // namespace quarnel::bench

#endif
