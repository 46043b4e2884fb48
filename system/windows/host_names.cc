#include "system/windows/host_names.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "system/cp437.h"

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

std::optional<std::uint8_t> CodeOf(char32_t Point) {
  if (Point >= 32 && Point < 127) return static_cast<std::uint8_t>(Point);
  static const std::array<Coded, 255> Codes = MakeCodesByGlyph();
  auto Found =
      std::lower_bound(Codes.begin(), Codes.end(), Point,
                       [](const Coded& Each, char32_t Wanted) { return Each.Point < Wanted; });
  if (Found == Codes.end() || Found->Point != Point) return std::nullopt;
  return Found->Code;
}

}  // namespace

std::optional<std::string> Cp437FromHostName(std::wstring_view HostName) {
  std::string Bytes;
  Bytes.reserve(HostName.size());
  for (wchar_t Unit : HostName) {
    // Every glyph lies in the BMP, so a surrogate has no code.
    std::optional<std::uint8_t> Code = CodeOf(static_cast<char32_t>(Unit));
    if (!Code) return std::nullopt;
    Bytes += static_cast<char>(*Code);
  }
  return Bytes;
}

std::wstring HostNameFromCp437(std::string_view Bytes) {
  std::wstring Name;
  Name.reserve(Bytes.size());
  for (char Byte : Bytes)
    Name += static_cast<wchar_t>(Cp437CodePoint(static_cast<std::uint8_t>(Byte)));
  return Name;
}

}  // namespace quarnel
