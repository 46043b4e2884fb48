#include "system/windows/cp437_wide.h"

#include <algorithm>
#include <array>

#include "system/text/cp437.h"

namespace quarnel {
namespace {

struct Coded {
  char32_t Point;
  std::uint8_t Code;
};

// Every glyph of the table with its code, sorted by glyph. Code 0 shares the
// space with 32 and is left out, so a space is 32.
std::array<Coded, 255> MakeCodesByGlyph() {
  std::array<Coded, 255> Codes{};
  for (unsigned Code = 1; Code < 256; ++Code)
    Codes[Code - 1] = {Cp437CodePoint(static_cast<std::uint8_t>(Code)),
                       static_cast<std::uint8_t>(Code)};
  std::sort(Codes.begin(), Codes.end(),
            [](const Coded& Left, const Coded& Right) { return Left.Point < Right.Point; });
  return Codes;
}

bool IsHighSurrogate(wchar_t Unit) { return Unit >= 0xD800 && Unit <= 0xDBFF; }
bool IsLowSurrogate(wchar_t Unit) { return Unit >= 0xDC00 && Unit <= 0xDFFF; }

}  // namespace

wchar_t Cp437WideGlyph(std::uint8_t Code) {
  return static_cast<wchar_t>(Cp437CodePoint(Code));  // every glyph lies in the BMP; 0 is a blank
}

std::optional<std::uint8_t> Cp437CodeOfGlyph(wchar_t Glyph) {
  const auto Point = static_cast<char32_t>(Glyph);
  if (Point >= 32 && Point < 127) return static_cast<std::uint8_t>(Point);
  static const std::array<Coded, 255> Codes = MakeCodesByGlyph();
  auto Found =
      std::lower_bound(Codes.begin(), Codes.end(), Point,
                       [](const Coded& Each, char32_t Wanted) { return Each.Point < Wanted; });
  if (Found == Codes.end() || Found->Point != Point) return std::nullopt;
  return Found->Code;
}

std::optional<std::uint8_t> Cp437CodeOfTyped(wchar_t Character) {
  if (Character < 0x80) return static_cast<std::uint8_t>(Character);
  // The graphic set of 1-31 and 127 stands for control characters when typed.
  const std::optional<std::uint8_t> Code = Cp437CodeOfGlyph(Character);
  if (Code && *Code >= 128) return Code;
  return std::nullopt;
}

std::string Cp437TextOf(std::wstring_view Text) {
  std::string Bytes;
  Bytes.reserve(Text.size());
  for (std::size_t At = 0; At < Text.size(); ++At) {
    if (IsHighSurrogate(Text[At]) && At + 1 < Text.size() && IsLowSurrogate(Text[At + 1])) {
      ++At;
      Bytes += '?';
      continue;
    }
    const std::optional<std::uint8_t> Code = Cp437CodeOfTyped(Text[At]);
    Bytes += Code ? static_cast<char>(*Code) : '?';
  }
  return Bytes;
}

std::optional<std::string> Cp437FromHostName(std::wstring_view HostName) {
  std::string Bytes;
  Bytes.reserve(HostName.size());
  for (wchar_t Unit : HostName) {
    // Every glyph lies in the BMP, so a surrogate has no code.
    const std::optional<std::uint8_t> Code = Cp437CodeOfGlyph(Unit);
    if (!Code) return std::nullopt;
    Bytes += static_cast<char>(*Code);
  }
  return Bytes;
}

std::wstring HostNameFromCp437(std::string_view Bytes) {
  std::wstring Name;
  Name.reserve(Bytes.size());
  for (char Byte : Bytes) Name += Cp437WideGlyph(static_cast<std::uint8_t>(Byte));
  return Name;
}

}  // namespace quarnel
