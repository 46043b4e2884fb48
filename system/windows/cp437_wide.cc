#include "system/windows/cp437_wide.h"

#include "system/cp437.h"

namespace quarnel {

wchar_t Cp437WideGlyph(std::uint8_t Code) {
  const char32_t Point = Code == 0 ? U' ' : Cp437CodePoint(Code);
  return static_cast<wchar_t>(Point);  // every glyph lies in the BMP
}

std::optional<std::uint8_t> Cp437CodeOfTyped(wchar_t Character) {
  if (Character < 0x80) return static_cast<std::uint8_t>(Character);
  for (int Code = 128; Code < 256; ++Code)
    if (Cp437CodePoint(static_cast<std::uint8_t>(Code)) == static_cast<char32_t>(Character))
      return static_cast<std::uint8_t>(Code);
  return std::nullopt;
}

namespace {

bool IsHighSurrogate(wchar_t Unit) { return Unit >= 0xD800 && Unit <= 0xDBFF; }
bool IsLowSurrogate(wchar_t Unit) { return Unit >= 0xDC00 && Unit <= 0xDFFF; }

}  // namespace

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

}  // namespace quarnel
