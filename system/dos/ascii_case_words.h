#ifndef QUARNEL_SYSTEM_DOS_ASCII_CASE_WORDS_H
#define QUARNEL_SYSTEM_DOS_ASCII_CASE_WORDS_H

// The ASCII letter case of names, a word of bytes at a time: a name's upper
// case, a key's lower case and whether a name holds an upper-case letter,
// each beside its plain form byte by byte, which a test holds it equal to.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace quarnel {

constexpr bool IsAsciiUpperCase(char Byte) { return Byte >= 'A' && Byte <= 'Z'; }

constexpr char AsciiLowerCase(char Byte) {
  return IsAsciiUpperCase(Byte) ? static_cast<char>(Byte - 'A' + 'a') : Byte;
}

constexpr char AsciiUpperCase(char Byte) {
  return Byte >= 'a' && Byte <= 'z' ? static_cast<char>(Byte - 'a' + 'A') : Byte;
}

namespace ascii_case_detail {

// The high bit of each byte of Bytes that is A to Z, no other bit. Each
// byte's low seven bits plus a constant stay below 256, so no sum carries
// into the next byte.
template <typename Word>
Word UpperCaseBits(Word Bytes) {
  constexpr Word Ones = static_cast<Word>(~Word{0}) / 0xff;
  constexpr Word High = 0x80 * Ones;
  const Word Low = Bytes & ~High;
  const Word AfterZ = Low + (0x7f - 'Z') * Ones;  // high bit where above 'Z'
  const Word FromA = Low + (0x80 - 'A') * Ones;   // high bit where 'A' or above
  return FromA & ~AfterZ & ~Bytes & High;
}

// The high bit of each byte of Bytes that is a to z, no other bit.
template <typename Word>
Word LowerCaseBits(Word Bytes) {
  constexpr Word Ones = static_cast<Word>(~Word{0}) / 0xff;
  constexpr Word High = 0x80 * Ones;
  const Word Low = Bytes & ~High;
  const Word AfterZ = Low + (0x7f - 'z') * Ones;
  const Word FromA = Low + (0x80 - 'a') * Ones;
  return FromA & ~AfterZ & ~Bytes & High;
}

template <typename Word>
Word LoadWord(const char* Bytes) {
  Word Loaded;
  std::memcpy(&Loaded, Bytes, sizeof Loaded);
  return Loaded;
}

}  // namespace ascii_case_detail

// Bytes with A to Z made a to z, every other byte kept (as AsciiLowerCase
// does to each). Word is an unsigned integer: eight or four bytes.
template <typename Word>
Word LowerCaseWord(Word Bytes) {
  return Bytes | ascii_case_detail::UpperCaseBits(Bytes) >> 2;  // 0x80 >> 2 is 'a' - 'A'
}

// Size bytes at From written to To with A to Z made a to z, a word at a time
// (as LowerCaseByBytes). Size is a multiple of eight or of four.
inline void LowerCaseWords(const char* From, std::size_t Size, char* To) {
  using ascii_case_detail::LoadWord;
  std::size_t At = 0;
  for (; At + 8 <= Size; At += 8) {
    const std::uint64_t Lower = LowerCaseWord(LoadWord<std::uint64_t>(From + At));
    std::memcpy(To + At, &Lower, sizeof Lower);
  }
  for (; At + 4 <= Size; At += 4) {
    const std::uint32_t Lower = LowerCaseWord(LoadWord<std::uint32_t>(From + At));
    std::memcpy(To + At, &Lower, sizeof Lower);
  }
}

// The reference of LowerCaseWords.
inline void LowerCaseByBytes(const char* From, std::size_t Size, char* To) {
  std::transform(From, From + Size, To, AsciiLowerCase);
}

// Copies Length bytes from From to Into with a to z made A to Z, every other
// byte kept: a byte at a time, the reference of UpperCaseLetters.
inline void UpperCaseLettersByBytes(const char* From, std::size_t Length, char* Into) {
  std::transform(From, From + Length, Into, AsciiUpperCase);
}

// The same as UpperCaseLettersByBytes, a word of eight bytes at a time; the
// last word overlaps the one before it, whose bytes it writes again alike
// (From and Into are the same bytes or apart).
inline void UpperCaseLetters(const char* From, std::size_t Length, char* Into) {
  using ascii_case_detail::LoadWord;
  using ascii_case_detail::LowerCaseBits;
  constexpr std::size_t Step = sizeof(std::uint64_t);
  if (Length < Step) return UpperCaseLettersByBytes(From, Length, Into);
  const auto Convert = [From, Into](std::size_t At) {
    std::uint64_t Word = LoadWord<std::uint64_t>(From + At);
    Word ^= LowerCaseBits(Word) >> 2;  // 0x80 >> 2 is 'a' - 'A'
    std::memcpy(Into + At, &Word, Step);
  };
  // Most names are of eight to sixteen bytes: the first word and the last.
  Convert(0);
  for (std::size_t At = Step; At + Step < Length; At += Step) Convert(At);
  Convert(Length - Step);
}

// Whether Name holds a letter A to Z (as HasUpperCaseByBytes): a name of
// eight bytes or more is read as words, the last one overlapping the one
// before it, so that no byte outside the name is read.
inline bool HasUpperCase(std::string_view Name) {
  using ascii_case_detail::LoadWord;
  using ascii_case_detail::UpperCaseBits;
  if (Name.size() < 8) return std::any_of(Name.begin(), Name.end(), IsAsciiUpperCase);
  std::uint64_t Found = UpperCaseBits(LoadWord<std::uint64_t>(Name.data() + Name.size() - 8));
  for (std::size_t At = 0; At + 8 < Name.size(); At += 8)
    Found |= UpperCaseBits(LoadWord<std::uint64_t>(Name.data() + At));
  return Found != 0;
}

// The reference of HasUpperCase.
inline bool HasUpperCaseByBytes(std::string_view Name) {
  return std::any_of(Name.begin(), Name.end(), IsAsciiUpperCase);
}

}  // namespace quarnel

#endif
