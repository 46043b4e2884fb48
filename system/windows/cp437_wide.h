#ifndef QUARNEL_SYSTEM_WINDOWS_CP437_WIDE_H
#define QUARNEL_SYSTEM_WINDOWS_CP437_WIDE_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quarnel {

// Code page 437 and the UTF-16 of the Windows console and command line,
// through the program's own table, so that the console's code page plays no
// part.

// The glyph that a screen cell shows for Code (1-31 and 127 as the graphic
// set, 0 as a blank).
wchar_t Cp437WideGlyph(std::uint8_t Code);

// The code of a typed character: below 128 the character itself (control
// characters included), above it the code page 437 code with that glyph
// (128-255); none for any other character.
std::optional<std::uint8_t> Cp437CodeOfTyped(wchar_t Character);

// Text as code page 437 bytes, each character without a code (a surrogate
// pair counting as one) as "?".
std::string Cp437TextOf(std::wstring_view Text);

}  // namespace quarnel

#endif
