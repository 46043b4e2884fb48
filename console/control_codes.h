#ifndef QUARNEL_CONSOLE_CONTROL_CODES_H
#define QUARNEL_CONSOLE_CONTROL_CODES_H

// The console's control codes, and the search for a text's first one.

#include <array>
#include <cstddef>
#include <cstdint>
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

}  // namespace control_codes_detail

inline bool IsControlCode(char Byte) {
  return control_codes_detail::ControlCodes[static_cast<std::uint8_t>(Byte)];
}

// How many bytes at the front of Text are glyphs, up to its first control
// code or its end.
inline std::size_t GlyphRunLength(std::string_view Text) {
  std::size_t Run = 0;
  while (Run < Text.size() && !IsControlCode(Text[Run])) ++Run;
  return Run;
}

}  // namespace quarnel

#endif
