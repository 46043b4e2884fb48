#ifndef QUARNEL_SYSTEM_WINDOWS_CP437_WIDE_H
#define QUARNEL_SYSTEM_WINDOWS_CP437_WIDE_H

// Code page 437 to and from the UTF-16 of Windows.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quarnel {

// Code page 437 and the UTF-16 of the Windows console, command line and file
// names, through the program's own table, so that the system's code pages
// play no part: the host "Café.txt" is the bytes "Caf\x82.txt", which stand
// for the DOS part "CAF\x82.TXT".

// The glyph that a screen cell or a host name shows for Code (1-31 and 127
// as the graphic set, 0 as a blank).
wchar_t Cp437WideGlyph(std::uint8_t Code);

// The code whose glyph Glyph is: ASCII 32 to 126 keep their codes, a space
// is 32 (never 0); none for a character outside the table (a letter of
// another script, a control character, a surrogate).
std::optional<std::uint8_t> Cp437CodeOfGlyph(wchar_t Glyph);

// The code of a typed character: below 128 the character itself (control
// characters included), above it the code page 437 code with that glyph
// (128-255); none for any other character.
std::optional<std::uint8_t> Cp437CodeOfTyped(wchar_t Character);

// Typed text as code page 437 bytes, each character without a code (a
// surrogate pair counting as one) as "?".
std::string Cp437TextOf(std::wstring_view Text);

// The code page 437 bytes of a host name; nothing when a character of it has
// no code, so that the name stands for no DOS part.
std::optional<std::string> Cp437FromHostName(std::wstring_view HostName);

// The host name for code page 437 bytes: each byte's glyph.
std::wstring HostNameFromCp437(std::string_view Bytes);

}  // namespace quarnel

#endif
