#include "system/text/key_decoder.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "system/text/cp437.h"
#include "system/text/key_sequences.h"

namespace quarnel {
namespace {

constexpr unsigned char Esc = 0x1B;
// Longest parameter run of a control sequence that is still waited for.
constexpr std::size_t MaxParameterBytes = 16;

bool IsParameter(unsigned char Byte) { return Byte >= 0x30 && Byte <= 0x3F; }
bool IsFinal(unsigned char Byte) { return Byte >= 0x20 && Byte < 0x7F; }

// The numbers of a parameter run such as "1;5"; empty ones are -1. Nullopt
// for the private forms (with < = > ? or :), which are no keys.
std::optional<std::vector<int>> ParametersOf(std::string_view Run) {
  std::vector<int> Numbers{-1};
  for (const char C : Run) {
    if (C == ';') {
      Numbers.push_back(-1);
    } else if (C >= '0' && C <= '9') {
      int& Number = Numbers.back();
      Number = std::min(std::max(Number, 0) * 10 + (C - '0'), 9999);
    } else {
      return std::nullopt;
    }
  }
  return Numbers;
}

// The code page 437 code (128-255) of a character; 0 when it has none.
int Cp437CodeOf(char32_t Point) {
  for (int Code = 128; Code < 256; ++Code)
    if (Cp437CodePoint(static_cast<std::uint8_t>(Code)) == Point) return Code;
  return 0;
}

// Length of the UTF-8 character that Lead begins, and the least code point
// that length may carry; length 0 for a byte that begins none.
std::pair<std::size_t, char32_t> Utf8Shape(unsigned char Lead) {
  if (Lead >= 0xC2 && Lead <= 0xDF) return {2, 0x80};
  if (Lead >= 0xE0 && Lead <= 0xEF) return {3, 0x800};
  if (Lead >= 0xF0 && Lead <= 0xF4) return {4, 0x10000};
  return {0, 0};
}

}  // namespace

KeyDecoder::KeyDecoder(std::vector<KeyBinding> Extra) {
  for (KeyBinding& Binding : Extra)
    if (Binding.Bytes.size() >= 2 && static_cast<unsigned char>(Binding.Bytes[0]) == Esc)
      Extra_.push_back(std::move(Binding));
}

void KeyDecoder::Feed(std::string_view Bytes) {
  Bytes_.append(Bytes);
  Decode(false);
}

void KeyDecoder::EndPause() { Decode(true); }

std::string KeyDecoder::TakeKey() {
  if (Keys_.empty()) return {};
  std::string Key = std::move(Keys_.front());
  Keys_.pop_front();
  return Key;
}

void KeyDecoder::Emit(std::string Key) {
  if (!Key.empty()) Keys_.push_back(std::move(Key));
}

void KeyDecoder::Decode(bool Settle) {
  while (!Bytes_.empty()) {
    const std::size_t Used = Step(Settle);
    if (Used == 0) return;
    Bytes_.erase(0, Used);
  }
}

std::size_t KeyDecoder::Step(bool Settle) {
  bool Matched = false;
  const std::size_t Used = StepExtra(Settle, Matched);
  if (Matched) return Used;
  const auto Lead = static_cast<unsigned char>(Bytes_[0]);
  if (Lead == Esc) return StepEscape(Settle);
  if (Lead >= 0x80) return StepUtf8(Settle);
  Emit(PlainKey(Lead));
  return 1;
}

// Matched tells whether the extra bindings decided: a key, or waiting for
// the rest of a longer binding.
std::size_t KeyDecoder::StepExtra(bool Settle, bool& Matched) {
  const KeyBinding* Longest = nullptr;
  bool Longer = false;
  for (const KeyBinding& Binding : Extra_) {
    if (Binding.Bytes.size() > Bytes_.size()) {
      Longer = Longer || Binding.Bytes.starts_with(Bytes_);
    } else if (Bytes_.starts_with(Binding.Bytes) &&
               (!Longest || Binding.Bytes.size() > Longest->Bytes.size())) {
      Longest = &Binding;
    }
  }
  Matched = (Longer && !Settle) || Longest;
  if (Longer && !Settle) return 0;
  if (!Longest) return 0;
  Emit(Longest->Key);
  return Longest->Bytes.size();
}

std::size_t KeyDecoder::StepEscape(bool Settle) {
  if (Bytes_.size() < 2) {
    if (!Settle) return 0;
    Emit("\x1B");
    return 1;
  }
  const auto Next = static_cast<unsigned char>(Bytes_[1]);
  if (Next == '[' || Next == 'O') return StepControlSequence(Settle);
  if (const int Code = AltScanCode(Next)) {
    Emit(ScanKey(Code));
    return 2;
  }
  Emit("\x1B");
  return 1;
}

// ESC [ parameters final, and ESC O parameters final.
std::size_t KeyDecoder::StepControlSequence(bool Settle) {
  const bool SingleShift = Bytes_[1] == 'O';
  const std::string AltKey = ScanKey(AltScanCode(SingleShift ? 'o' : '['));
  if (!SingleShift && Bytes_.size() > 2 && Bytes_[2] == '[') return StepLinuxFunctionKey(Settle);
  std::size_t End = 2;
  while (End < Bytes_.size() && IsParameter(static_cast<unsigned char>(Bytes_[End]))) ++End;
  if (End == Bytes_.size()) {
    if (!Settle && End - 2 <= MaxParameterBytes) return 0;
    if (End == 2) Emit(AltKey);
    return End;
  }
  const auto Final = static_cast<unsigned char>(Bytes_[End]);
  if (!IsFinal(Final)) {
    // Broken off: the control byte is a key of its own.
    if (End == 2) Emit(AltKey);
    return End;
  }
  if (const auto Numbers = ParametersOf(std::string_view(Bytes_).substr(2, End - 2))) {
    const char F = static_cast<char>(Final);
    Emit(SingleShift ? SingleShiftKey(*Numbers, F) : ControlSequenceKey(*Numbers, F));
  }
  return End + 1;
}

// The Linux console's F1..F5: ESC [ [ A..E.
std::size_t KeyDecoder::StepLinuxFunctionKey(bool Settle) {
  if (Bytes_.size() < 4) return Settle ? Bytes_.size() : 0;
  const auto Final = static_cast<unsigned char>(Bytes_[3]);
  if (!IsFinal(Final)) return 3;
  Emit(LinuxFunctionKey(static_cast<char>(Final)));
  return 4;
}

std::size_t KeyDecoder::StepUtf8(bool Settle) {
  const auto [Length, Least] = Utf8Shape(static_cast<unsigned char>(Bytes_[0]));
  if (Length == 0) return 1;
  char32_t Point = static_cast<unsigned char>(Bytes_[0]) & (0x7Fu >> Length);
  for (std::size_t I = 1; I < Length; ++I) {
    if (I == Bytes_.size()) return Settle ? I : 0;
    const auto Byte = static_cast<unsigned char>(Bytes_[I]);
    if ((Byte & 0xC0) != 0x80) return I;  // broken off: read that byte afresh
    Point = Point << 6 | (Byte & 0x3Fu);
  }
  if (Point >= Least)
    if (const int Code = Cp437CodeOf(Point)) Emit(std::string(1, static_cast<char>(Code)));
  return Length;
}

}  // namespace quarnel
