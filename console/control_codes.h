#ifndef QUARNEL_CONSOLE_CONTROL_CODES_H
#define QUARNEL_CONSOLE_CONTROL_CODES_H

// The console's control codes, and the search for a text's first one, eight
// bytes a step, beside its plain form.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace quarnel {

inline constexpr std::uint8_t BellCode = 7;
inline constexpr std::uint8_t TabCode = 9;
inline constexpr std::uint8_t LineFeedCode = 10;
inline constexpr std::uint8_t HomeCode = 11;
inline constexpr std::uint8_t ClearCode = 12;
inline constexpr std::uint8_t ReturnCode = 13;
inline constexpr std::uint8_t RightCode = 28;
inline constexpr std::uint8_t LeftCode = 29;
inline constexpr std::uint8_t UpCode = 30;
inline constexpr std::uint8_t DownCode = 31;

namespace control_codes_detail {

// The bytes that act as control codes; all others are glyphs.
inline constexpr std::array<bool, 256> ControlCodes = [] {
  std::array<bool, 256> Table{};
  for (std::uint8_t Code : {BellCode, TabCode, LineFeedCode, HomeCode, ClearCode, ReturnCode,
                            RightCode, LeftCode, UpCode, DownCode})
    Table[Code] = true;
  return Table;
}();

inline std::uint64_t LoadEight(const char* Bytes) {
  std::uint64_t Word;
  std::memcpy(&Word, Bytes, sizeof Word);
  return Word;
}

inline constexpr std::uint64_t EachByte = 0x0101010101010101ull;

// Every control code is below 32, so eight bytes none of which is below 32
// hold none. Exact as a whole: a borrow can only mark a byte above one that
// is below 32 itself.
inline bool NoneBelowSpace(std::uint64_t Eight) {
  return ((Eight - 0x20 * EachByte) & ~Eight & (0x80 * EachByte)) == 0;
}

}  // namespace control_codes_detail

inline bool IsControlCode(char Byte) {
  return control_codes_detail::ControlCodes[static_cast<std::uint8_t>(Byte)];
}

// How many bytes at the front of Text are glyphs, up to its first control
// code or its end, one byte at a time: the reference for GlyphRunLength.
inline std::size_t GlyphRunLengthByBytes(std::string_view Text) {
  std::size_t Run = 0;
  while (Run < Text.size() && !IsControlCode(Text[Run])) ++Run;
  return Run;
}

// The same as GlyphRunLengthByBytes, eight bytes a step while none is below
// 32; the last eight of a text of eight or more are looked at together too.
inline std::size_t GlyphRunLength(std::string_view Text) {
  using control_codes_detail::LoadEight;
  using control_codes_detail::NoneBelowSpace;
  std::size_t Run = 0;
  if (Text.size() >= 8) {
    while (Run + 8 <= Text.size() && NoneBelowSpace(LoadEight(Text.data() + Run))) Run += 8;
    if (Run + 8 > Text.size() && NoneBelowSpace(LoadEight(Text.data() + Text.size() - 8)))
      return Text.size();
  }
  return Run + GlyphRunLengthByBytes(std::string_view(Text.data() + Run, Text.size() - Run));
}

}  // namespace quarnel

#endif
