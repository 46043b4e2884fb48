#ifndef QUARNEL_SYSTEM_TEXT_COLUMN_WIDTH_H
#define QUARNEL_SYSTEM_TEXT_COLUMN_WIDTH_H

// How many columns a character of UTF-8 text takes, by Unicode's East Asian
// Width and general category tables (ranges made from Unicode's data files,
// kept in the sources).

#include <cstddef>
#include <span>
#include <string_view>

namespace quarnel {

struct CodePointRange {
  char32_t First;
  char32_t Last;
};

// Sorted, apart and not touching: the combining marks (Mn, Me) and format
// characters (Cf), and the East Asian wide and fullwidth characters.
extern const std::span<const CodePointRange> ZeroWidthRanges;
extern const std::span<const CodePointRange> WideRanges;

// 0 for a combining mark or a format character, 2 for an East Asian wide or
// fullwidth one, else 1 (East Asian ambiguous ones and control characters
// too).
int ColumnsOf(char32_t CodePoint);
// The same by a search of the ranges alone; ColumnsOf looks the plane up in
// a table made from them once (a test holds the two equal).
int ColumnsOfPlainly(char32_t CodePoint);

// The character at the front of Text (not empty): its code point and its
// length in bytes. A byte that begins no well-formed UTF-8 sequence is a
// character of its own, of one byte and one column (CodePoint 0xFFFD).
struct Utf8Character {
  char32_t CodePoint;
  std::size_t Size;
};
Utf8Character FrontCharacter(std::string_view Text);

// The columns of the whole of Text.
std::size_t ColumnsOf(std::string_view Text);

}  // namespace quarnel

#endif
