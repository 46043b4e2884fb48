#ifndef QUARNEL_SYSTEM_TEXT_CP437_H
#define QUARNEL_SYSTEM_TEXT_CP437_H

// Code page 437 glyphs as Unicode code points, as UTF-8 bytes and as the nearest ASCII.

#include <array>
#include <cstdint>
#include <string_view>

namespace quarnel {

// How a screen built for code page 437 shows each of the 256 character
// codes: 0 as a blank, 1-31 and 127 as the graphic set (smileys, card suits,
// arrows, ...), 32-126 as ASCII, 128-255 as accented letters, box drawing,
// shades, Greek and mathematical signs. No code maps to a control character.

// The UTF-8 bytes of one glyph (1 to 3 bytes; every glyph lies in the BMP).
struct Utf8Glyph {
  std::array<char, 3> Bytes;
  std::uint8_t Size;
  std::string_view View() const { return {Bytes.data(), Size}; }
};

extern const std::array<char32_t, 256> Cp437CodePoints;
extern const std::array<Utf8Glyph, 256> Cp437Utf8Glyphs;
extern const std::array<char, 256> Cp437AsciiGlyphs;

// The Unicode code point of the glyph for Code.
inline char32_t Cp437CodePoint(std::uint8_t Code) { return Cp437CodePoints[Code]; }
// The glyph for Code as UTF-8 bytes.
inline std::string_view Cp437Utf8(std::uint8_t Code) { return Cp437Utf8Glyphs[Code].View(); }
// A printable ASCII character (32-126) that looks nearest to the glyph, for
// terminals that cannot show UTF-8.
inline char Cp437Ascii(std::uint8_t Code) { return Cp437AsciiGlyphs[Code]; }

}  // namespace quarnel

#endif
