#ifndef QUARNEL_FUZZ_FUZZ_INPUT_H
#define QUARNEL_FUZZ_FUZZ_INPUT_H

// For the fuzz targets: the fuzzer's bytes turned into choices and long texts, and the check
// that reports a broken invariant.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace quarnel {

// The fuzzer's bytes taken from the front, a few at a time, for the choices a
// target makes; 0 once they are used up.
class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* Data, std::size_t Size)
      : Rest_(reinterpret_cast<const char*>(Data), Size) {}

  std::uint8_t Byte() {
    if (Rest_.empty()) return 0;
    const auto Taken = static_cast<std::uint8_t>(Rest_.front());
    Rest_.remove_prefix(1);
    return Taken;
  }
  // Up to the next Separator (dropped), or everything left.
  std::string_view Until(char Separator) {
    const std::size_t End = Rest_.find(Separator);
    const std::string_view Taken = Rest_.substr(0, End);
    Rest_.remove_prefix(End == std::string_view::npos ? Rest_.size() : End + 1);
    return Taken;
  }
  std::string_view Rest() const { return Rest_; }

 private:
  std::string_view Rest_;
};

// Long texts from short inputs: 0xFF, N, B stands for byte B repeated
// (N + 1) * 128 times, so lines near the 32,767-character limit are in reach;
// every other byte, and a 0xFF too near the end, stands for itself.
inline std::string Expand(std::string_view Bytes, std::size_t Limit) {
  std::string Text;
  for (std::size_t I = 0; I < Bytes.size() && Text.size() < Limit; ++I) {
    if (static_cast<std::uint8_t>(Bytes[I]) == 0xFF && I + 2 < Bytes.size()) {
      const std::size_t Count = (static_cast<std::uint8_t>(Bytes[I + 1]) + 1u) * 128u;
      Text.append(Count, Bytes[I + 2]);
      I += 2;
    } else {
      Text += Bytes[I];
    }
  }
  if (Text.size() > Limit) Text.resize(Limit);
  return Text;
}

// A broken invariant: reported like a crash, so the fuzzer keeps the input.
[[noreturn]] inline void Broken(const char* What) {
  __builtin_printf("invariant broken: %s\n", What);
  std::abort();
}

inline void Require(bool Holds, const char* What) {
  if (!Holds) Broken(What);
}

}  // namespace quarnel

#endif
