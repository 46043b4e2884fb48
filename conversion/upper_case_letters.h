#ifndef QUARNEL_CONVERSION_UPPER_CASE_LETTERS_H
#define QUARNEL_CONVERSION_UPPER_CASE_LETTERS_H

// The upper-casing of a name's ASCII letters, which every record's name
// takes on its way to the probe and the screen.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quarnel {

// Copies Length bytes from From to Into with a-z turned into A-Z, other
// bytes as they are: a byte at a time.
inline void UpperCaseLettersByBytes(const char* From, std::size_t Length, char* Into) {
  for (std::size_t At = 0; At < Length; ++At) {
    const char Byte = From[At];
    Into[At] = Byte >= 'a' && Byte <= 'z' ? static_cast<char>(Byte - 'a' + 'A') : Byte;
  }
}

// Eight bytes of a word at once, as UpperCaseLettersByBytes does each: the
// top bit of a byte is set where its low seven bits are a-z and its own top
// bit is clear, and two places lower it is the bit that tells the cases
// apart. No sum carries into the next byte: 0x7F + 0x1F is below 0x100.
inline std::uint64_t UpperCaseLettersOfWord(std::uint64_t Word) {
  constexpr std::uint64_t Ones = 0x0101010101010101;
  constexpr std::uint64_t Tops = 0x80 * Ones;
  const std::uint64_t Low = Word & ~Tops;
  const std::uint64_t AtLeastA = Low + (0x80 - 'a') * Ones;
  const std::uint64_t AboveZ = Low + (0x80 - 'z' - 1) * Ones;
  const std::uint64_t Letters = AtLeastA & ~AboveZ & ~Word & Tops;
  return Word ^ (Letters >> 2);
}

// The same as UpperCaseLettersByBytes, a word of eight bytes at a time; the
// last word overlaps the one before it, whose bytes it writes again alike
// (From and Into are the same bytes or apart).
inline void UpperCaseLetters(const char* From, std::size_t Length, char* Into) {
  constexpr std::size_t Step = sizeof(std::uint64_t);
  if (Length < Step) return UpperCaseLettersByBytes(From, Length, Into);
  const auto Convert = [From, Into](std::size_t At) {
    std::uint64_t Word;
    std::memcpy(&Word, From + At, Step);
    Word = UpperCaseLettersOfWord(Word);
    std::memcpy(Into + At, &Word, Step);
  };
  // Most names are of eight to sixteen bytes: the first word and the last.
  Convert(0);
  for (std::size_t At = Step; At + Step < Length; At += Step) Convert(At);
  Convert(Length - Step);
}

}  // namespace quarnel

#endif
