/*
 * Turns UTF-8 text into code page 437 by way of a reverse table, built once from Cp437CodePoint
 * and searched by halving. InCp437 hands pure ASCII straight back; other text goes through
 * TakeCharacter one character at a time into a buffer that the object keeps. One malformed
 * sequence anywhere gives the whole input back, so a result is never half converted.
 */
#include "conversion/cp437_transcoder.h"

#include <algorithm>
#include <array>
#include <utility>

#include "system/text/cp437.h"

namespace quarnel {
namespace {

// The codes 128 to 255 by their characters, sorted for a search by halving.
using CodeByCharacter = std::array<std::pair<char32_t, unsigned char>, 128>;

const CodeByCharacter& HighCodes() {
  static const CodeByCharacter Codes = [] {
    CodeByCharacter Sorted{};
    for (unsigned Code = 128; Code < 256; ++Code)
      Sorted[Code - 128] = {Cp437CodePoint(static_cast<std::uint8_t>(Code)),
                            static_cast<unsigned char>(Code)};
    // Pairs compare by character first and code second, the order that the lower_bound in
    // Cp437CodeOf relies on.
    std::sort(Sorted.begin(), Sorted.end());
    return Sorted;
  }();
  return Codes;
}

// The character of the UTF-8 sequence at the front of Text, taken off it;
// false for a sequence that is not well formed (overlong, a surrogate,
// above U+10FFFF, cut short).
bool TakeCharacter(std::string_view& Text, char32_t& Character) {
  const auto Lead = static_cast<unsigned char>(Text.front());
  // 0 refuses the lead byte: 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1 could only begin
  // an overlong one, and from 0xF5 on the character would lie above U+10FFFF.
  const std::size_t Size = Lead < 0x80   ? 1
                           : Lead < 0xC2 ? 0
                           : Lead < 0xE0 ? 2
                           : Lead < 0xF0 ? 3
                           : Lead < 0xF5 ? 4
                                         : 0;
  if (Size == 0 || Size > Text.size()) return false;
  // The shift leaves the payload bits of the lead: 0x1F for two bytes, 0x0F for three, 0x07 for
  // four. So C3 A9 gives 3, then 3 << 6 | 0x29 = U+00E9.
  Character = Size == 1 ? Lead : Lead & (0x7F >> Size);
  for (std::size_t At = 1; At < Size; ++At) {
    const auto Next = static_cast<unsigned char>(Text[At]);
    if ((Next & 0xC0) != 0x80) return false;
    Character = Character << 6 | (Next & 0x3F);
  }
  // By sequence size, the smallest character that needs that many bytes; a smaller one is
  // overlong, as E0 80 80 would be.
  constexpr std::array<char32_t, 5> Least = {0, 0, 0x80, 0x800, 0x10000};
  if (Character < Least[Size] || Character > 0x10FFFF ||
      (Character >= 0xD800 && Character <= 0xDFFF))
    return false;
  Text.remove_prefix(Size);
  return true;
}

}  // namespace

unsigned char Cp437CodeOf(char32_t CodePoint) {
  const CodeByCharacter& Codes = HighCodes();
  // Code 0 sorts before the table's codes, which start at 128, so the search lands on the
  // character's own pair if there is one. For the same reason 0 can stand for not found.
  const auto Found = std::lower_bound(Codes.begin(), Codes.end(),
                                      std::pair<char32_t, unsigned char>{CodePoint, 0});
  return Found != Codes.end() && Found->first == CodePoint ? Found->second : 0;
}

std::string_view Cp437Transcoder::InCp437(std::string_view Text) {
  LastReplaced_ = 0;
  if (std::all_of(Text.begin(), Text.end(),
                  [](char Byte) { return static_cast<unsigned char>(Byte) < 0x80; }))
    return Text;
  Bytes_.clear();
  // Counted apart from the member, so that a malformed sequence after some replacements still
  // leaves LastReplaced_ at 0.
  std::uint64_t Replaced = 0;
  for (std::string_view Rest = Text; !Rest.empty();) {
    char32_t Character = 0;
    if (!TakeCharacter(Rest, Character)) return Text;
    if (Character < 0x80) {
      Bytes_ += static_cast<char>(Character);
      continue;
    }
    const unsigned char Code = Cp437CodeOf(Character);
    if (Code == 0) ++Replaced;
    Bytes_ += Code == 0 ? '?' : static_cast<char>(Code);
  }
  LastReplaced_ = Replaced;
  return Bytes_;
}

}  // namespace quarnel
