/*
 * Checks the glyph tables through their accessors: chosen codes against literal values, then all
 * 256 codes for valid UTF-8, for repeats and for printable fallbacks. The UTF-8 bytes are decoded
 * by a separate strict decoder and compared with the code point table, so a slip in the encoding
 * shows up as a mismatch.
 */
#include "system/text/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace quarnel {
namespace {

// Decodes one UTF-8 sequence, insisting on the shortest form; 0 when invalid.
char32_t DecodeUtf8(std::string_view Bytes) {
  const auto Byte = [&Bytes](std::size_t I) { return static_cast<unsigned char>(Bytes[I]); };
  if (Bytes.size() == 1 && Byte(0) < 0x80) return Byte(0);
  for (std::size_t I = 1; I < Bytes.size(); ++I) {
    if ((Byte(I) & 0xC0) != 0x80) return 0;
  }
  if (Bytes.size() == 2 && (Byte(0) & 0xE0) == 0xC0) {
    const char32_t Point = (char32_t{Byte(0)} & 0x1F) << 6 | (Byte(1) & 0x3F);
    // A value below 0x80 fits in one byte, so its two-byte form is overlong: C1 81 would give 0x41
    // and is refused.
    return Point >= 0x80 ? Point : 0;
  }
  if (Bytes.size() == 3 && (Byte(0) & 0xF0) == 0xE0) {
    const char32_t Point =
        (char32_t{Byte(0)} & 0x0F) << 12 | (char32_t{Byte(1)} & 0x3F) << 6 | (Byte(2) & 0x3F);
    // Below 0x800 two bytes would do, and D800-DFFF are surrogates, which UTF-8 may not carry.
    return Point >= 0x800 && (Point < 0xD800 || Point > 0xDFFF) ? Point : 0;
  }
  return 0;
}

TEST(Cp437Test, KnownGlyphs) {
  struct Case {
    std::uint8_t Code;
    const char* Utf8;
    char Ascii;
  };
  // The cases include both ends of the low and high ranges (0x00, 0x1F, 0x80, 0xFF), where an
  // index off by one would show.
  const Case Cases[] = {
      {0x00, " ", ' '},      {0x01, "\u263A", 'o'}, {0x10, "\u25BA", '>'}, {0x11, "\u25C4", '<'},
      {0x1F, "\u25BC", 'v'}, {'A', "A", 'A'},       {'~', "~", '~'},       {0x7F, "\u2302", '^'},
      {0x80, "\u00C7", 'C'}, {0x81, "\u00FC", 'u'}, {0x9E, "\u20A7", 'P'}, {0xB0, "\u2591", '#'},
      {0xB1, "\u2592", '#'}, {0xB2, "\u2593", '#'}, {0xC4, "\u2500", '-'}, {0xC9, "\u2554", '+'},
      {0xDB, "\u2588", '#'}, {0xE1, "\u00DF", 's'}, {0xE6, "\u00B5", 'u'}, {0xEC, "\u221E", '*'},
      {0xF9, "\u2219", '.'}, {0xFE, "\u25A0", '#'}, {0xFF, "\u00A0", ' '},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(static_cast<int>(C.Code));
    EXPECT_EQ(Cp437Utf8(C.Code), C.Utf8);
    EXPECT_EQ(Cp437Ascii(C.Code), C.Ascii);
  }
}

TEST(Cp437Test, EveryGlyphIsValidUtf8AndNoControlCharacter) {
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would never
  // end.
  for (int Code = 0; Code < 256; ++Code) {
    SCOPED_TRACE(Code);
    const auto Byte = static_cast<std::uint8_t>(Code);
    const std::string_view Glyph = Cp437Utf8(Byte);
    const char32_t Point = DecodeUtf8(Glyph);
    // Zero can only mean invalid bytes here, as code 0 is shown as a blank, U+0020.
    ASSERT_NE(Point, 0u) << "invalid UTF-8";
    EXPECT_EQ(Point, Cp437CodePoint(Byte));
    EXPECT_FALSE(Point < 0x20 || (Point >= 0x7F && Point < 0xA0)) << "control character";
    if (Code >= 0x20 && Code < 0x7F) {
      EXPECT_EQ(Point, static_cast<char32_t>(Code));
    }
  }
}

TEST(Cp437Test, EveryGlyphIsDistinctExceptTheBlanks) {
  // Only 0 and 32 share a glyph; a slip in the table would show as a repeat.
  for (int A = 1; A < 256; ++A) {
    // Starting at A + 1 compares each pair once and never a code with itself.
    for (int B = A + 1; B < 256; ++B) {
      if (A == ' ' || B == ' ') continue;
      ASSERT_NE(Cp437CodePoint(static_cast<std::uint8_t>(A)),
                Cp437CodePoint(static_cast<std::uint8_t>(B)))
          << A << " and " << B;
    }
  }
}

TEST(Cp437Test, AsciiFallbackIsPrintable) {
  for (int Code = 0; Code < 256; ++Code) {
    const char Fallback = Cp437Ascii(static_cast<std::uint8_t>(Code));
    // Where char is signed, a byte of 0x80 or more is negative and fails the first comparison.
    EXPECT_TRUE(Fallback >= 0x20 && Fallback < 0x7F) << Code;
  }
}

}  // namespace
}  // namespace quarnel
