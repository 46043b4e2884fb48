#include "system/text/column_width.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace quarnel {
namespace {

bool IsIn(std::span<const CodePointRange> Ranges, char32_t CodePoint) {
  const auto After = std::upper_bound(
      Ranges.begin(), Ranges.end(), CodePoint,
      [](char32_t Point, const CodePointRange& Range) { return Point < Range.First; });
  return After != Ranges.begin() && CodePoint <= std::prev(After)->Last;
}

constexpr Utf8Character Broken{0xFFFD, 1};

// The widths of the Basic Multilingual Plane, where nearly every character
// of a list lies, looked up at once instead of searched for.
constexpr char32_t PlaneSize = 0x10000;
const std::array<std::uint8_t, PlaneSize>& WidthsOfThePlane() {
  static const std::array<std::uint8_t, PlaneSize> Widths = [] {
    std::array<std::uint8_t, PlaneSize> Table;
    Table.fill(1);
    // The zero widths last: they are what ColumnsOfPlainly asks first.
    const auto Fill = [&Table](std::span<const CodePointRange> Ranges, std::uint8_t Width) {
      for (const CodePointRange& Range : Ranges)
        for (char32_t Point = Range.First; Point <= Range.Last && Point < PlaneSize; ++Point)
          Table[Point] = Width;
    };
    Fill(WideRanges, 2);
    Fill(ZeroWidthRanges, 0);
    return Table;
  }();
  return Widths;
}

}  // namespace

int ColumnsOfPlainly(char32_t CodePoint) {
  if (IsIn(ZeroWidthRanges, CodePoint)) return 0;
  return IsIn(WideRanges, CodePoint) ? 2 : 1;
}

int ColumnsOf(char32_t CodePoint) {
  if (CodePoint < 0x300) return CodePoint == 0xAD ? 0 : 1;  // Latin: only the soft hyphen is Cf
  if (CodePoint < PlaneSize) return WidthsOfThePlane()[CodePoint];
  return ColumnsOfPlainly(CodePoint);
}

// The same ranges as the check of a list's coding: no overlong form, no
// surrogate, nothing above U+10FFFF.
Utf8Character FrontCharacter(std::string_view Text) {
  const auto Lead = static_cast<unsigned char>(Text.front());
  if (Lead < 0x80) return {Lead, 1};
  std::size_t Size = 0;
  char32_t Point = 0;
  unsigned char Low = 0x80;
  unsigned char High = 0xBF;
  if (Lead >= 0xC2 && Lead <= 0xDF) {
    Size = 2;
    Point = Lead & 0x1Fu;
  } else if (Lead >= 0xE0 && Lead <= 0xEF) {
    Size = 3;
    Point = Lead & 0x0Fu;
    if (Lead == 0xE0) Low = 0xA0;
    if (Lead == 0xED) High = 0x9F;
  } else if (Lead >= 0xF0 && Lead <= 0xF4) {
    Size = 4;
    Point = Lead & 0x07u;
    if (Lead == 0xF0) Low = 0x90;
    if (Lead == 0xF4) High = 0x8F;
  } else {
    return Broken;
  }
  if (Text.size() < Size) return Broken;
  for (std::size_t At = 1; At < Size; ++At) {
    const auto Byte = static_cast<unsigned char>(Text[At]);
    if (Byte < Low || Byte > High) return Broken;
    Point = (Point << 6) | (Byte & 0x3Fu);
    Low = 0x80;
    High = 0xBF;
  }
  return {Point, Size};
}

std::size_t ColumnsOf(std::string_view Text) {
  std::size_t Columns = 0;
  while (!Text.empty()) {
    const Utf8Character Front = FrontCharacter(Text);
    Columns += static_cast<std::size_t>(ColumnsOf(Front.CodePoint));
    Text.remove_prefix(Front.Size);
  }
  return Columns;
}

}  // namespace quarnel
