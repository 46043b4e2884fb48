#ifndef QUARNEL_CONVERSION_BLANKS_H
#define QUARNEL_CONVERSION_BLANKS_H

// Blanks, as a list parts and pads its words: spaces and TABs.

#include <string_view>

namespace quarnel {

constexpr bool IsBlank(char Byte) { return Byte == ' ' || Byte == '\t'; }

// By hand, these: a search for one of two bytes asks the library once a byte.

inline std::string_view WithoutTrailingBlanks(std::string_view Text) {
  while (!Text.empty() && IsBlank(Text.back())) Text.remove_suffix(1);
  return Text;
}

inline std::string_view WithoutBlanksAround(std::string_view Text) {
  while (!Text.empty() && IsBlank(Text.front())) Text.remove_prefix(1);
  return WithoutTrailingBlanks(Text);
}

}  // namespace quarnel

#endif
