/*
 * Builds three 256-entry glyph tables at compile time from short strings that hold only the codes
 * outside 32-126. The code points are made first and the UTF-8 table is encoded from them, so
 * these two cannot disagree. The ASCII look-alikes have strings of their own, which must keep the
 * same order as the glyph strings.
 */
#include "system/text/cp437.h"

#include <iterator>

namespace quarnel {

namespace {

// Codes 0-31: a blank, then the graphic set.
constexpr char32_t LowGlyphs[] = U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
constexpr char32_t HouseGlyph = U'⌂';
// Codes 128-255; the last is a non-breaking space.
constexpr char32_t HighGlyphs[] =
    U"ÇüéâäàåçêëèïîìÄÅ"
    U"ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
    U"áíóúñÑªº¿⌐¬½¼¡«»"
    U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧"
    U"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    U"αßΓπΣσµτΦΘΩδ∞φε∩"
    U"≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";

// The nearest ASCII look-alikes, in the same order. The infinity sign that
// opens the status lines becomes *, not an 8 that reads as a figure.
constexpr char LowAscii[] = " oo*****#o#*****><|!PS-|^v><L-^v";
constexpr char HouseAscii = '^';
constexpr char HighAscii[] =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--//!<>"
    "###|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####"
    "asGpSsutFOOd*fen"
    "=+><()/~o..vn2# ";

// The sizes count the terminating null: 32 + 1 and 128 + 1. A dropped or doubled character stops
// the build, but two swapped ones pass here.
static_assert(std::size(LowGlyphs) == 33 && std::size(HighGlyphs) == 129);
static_assert(std::size(LowAscii) == 33 && std::size(HighAscii) == 129);

constexpr std::array<char32_t, 256> MakeCodePoints() {
  std::array<char32_t, 256> Table{};
  for (unsigned Code = 0; Code < 256; ++Code) {
    if (Code < 32) {
      Table[Code] = LowGlyphs[Code];
    } else if (Code < 127) {
      Table[Code] = Code;
    } else if (Code == 127) {
      Table[Code] = HouseGlyph;
    } else {
      // Code 128 takes index 0 and code 255 index 127, so the terminating null is never read.
      Table[Code] = HighGlyphs[Code - 128];
    }
  }
  return Table;
}

constexpr Utf8Glyph Encode(char32_t Point) {
  const auto Byte = [](char32_t Value) {
    return static_cast<char>(static_cast<unsigned char>(Value));
  };
  if (Point < 0x80) return {{Byte(Point), 0, 0}, 1};
  // U+00E9 gives 0xC0 | 3 and 0x80 | 0x29, the bytes C3 A9.
  if (Point < 0x800) return {{Byte(0xC0 | (Point >> 6)), Byte(0x80 | (Point & 0x3F)), 0}, 2};
  // U+2588 gives E2 96 88. Three bytes reach only to U+FFFF, so a glyph beyond that would need a
  // fourth byte here and in Utf8Glyph.
  return {
      {Byte(0xE0 | (Point >> 12)), Byte(0x80 | ((Point >> 6) & 0x3F)), Byte(0x80 | (Point & 0x3F))},
      3};
}

constexpr std::array<Utf8Glyph, 256> MakeUtf8(const std::array<char32_t, 256>& Points) {
  std::array<Utf8Glyph, 256> Table{};
  for (unsigned Code = 0; Code < 256; ++Code) Table[Code] = Encode(Points[Code]);
  return Table;
}

constexpr std::array<char, 256> MakeAscii() {
  std::array<char, 256> Table{};
  for (unsigned Code = 0; Code < 256; ++Code) {
    if (Code < 32) {
      Table[Code] = LowAscii[Code];
    } else if (Code < 127) {
      Table[Code] = static_cast<char>(Code);
    } else if (Code == 127) {
      Table[Code] = HouseAscii;
    } else {
      Table[Code] = HighAscii[Code - 128];
    }
  }
  return Table;
}

constexpr std::array<char32_t, 256> CodePoints = MakeCodePoints();

}  // namespace

// constinit has the tables filled before any dynamic initialization runs, so initializers in other
// files may read them.
constinit const std::array<char32_t, 256> Cp437CodePoints = CodePoints;
constinit const std::array<Utf8Glyph, 256> Cp437Utf8Glyphs = MakeUtf8(CodePoints);
constinit const std::array<char, 256> Cp437AsciiGlyphs = MakeAscii();

}  // namespace quarnel
