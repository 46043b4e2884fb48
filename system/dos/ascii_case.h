#ifndef QUARNEL_SYSTEM_DOS_ASCII_CASE_H
#define QUARNEL_SYSTEM_DOS_ASCII_CASE_H

// The ASCII letter case of names: a to z and A to Z, every other byte as it
// is, whatever code page the bytes are in.

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace quarnel {

constexpr bool IsAsciiUpperCase(char Byte) { return Byte >= 'A' && Byte <= 'Z'; }

constexpr char AsciiLowerCase(char Byte) {
  return IsAsciiUpperCase(Byte) ? static_cast<char>(Byte - 'A' + 'a') : Byte;
}

constexpr char AsciiUpperCase(char Byte) {
  return Byte >= 'a' && Byte <= 'z' ? static_cast<char>(Byte - 'a' + 'A') : Byte;
}

// Copies Length bytes from From to Into in lower case (From and Into are
// the same bytes or apart).
inline void LowerCaseLetters(const char* From, std::size_t Length, char* Into) {
  std::transform(From, From + Length, Into, AsciiLowerCase);
}

// Copies Length bytes from From to Into in upper case (From and Into are
// the same bytes or apart).
inline void UpperCaseLetters(const char* From, std::size_t Length, char* Into) {
  std::transform(From, From + Length, Into, AsciiUpperCase);
}

inline bool HasUpperCase(std::string_view Name) {
  return std::any_of(Name.begin(), Name.end(), IsAsciiUpperCase);
}

}  // namespace quarnel

#endif
