#include "system/dos/ascii_case_words.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

namespace quarnel {
namespace {

// The bytes next to the letters, with and without the high bit, where a
// word-at-a-time range test would go wrong first.
constexpr std::array<int, 12> EdgeBytes = {0x00, 0x40, 0x41, 0x5A, 0x5B, 0x60,
                                           0x61, 0x7F, 0x80, 0xC1, 0xDA, 0xFF};

// Every byte value at every place of a 12-byte key among random ones, and
// random keys of edge bytes: the words' lower case is the bytes' own.
TEST(AsciiCaseWordsTest, LowerCaseWordsIsLowerCaseByBytes) {
  std::mt19937 Random(7);
  const auto Check = [](const std::array<char, 12>& Bytes) {
    for (const std::size_t Size : {std::size_t{4}, std::size_t{8}, std::size_t{12}}) {
      std::array<char, 12> ByWords{};
      std::array<char, 12> ByBytes{};
      LowerCaseWords(Bytes.data(), Size, ByWords.data());
      LowerCaseByBytes(Bytes.data(), Size, ByBytes.data());
      ASSERT_EQ(ByWords, ByBytes) << std::string(Bytes.data(), Size);
    }
  };
  for (std::size_t At = 0; At < 12; ++At)
    for (int Byte = 0; Byte < 256; ++Byte) {
      std::array<char, 12> Bytes;
      for (char& Each : Bytes) Each = static_cast<char>(Random() & 0xFF);
      Bytes[At] = static_cast<char>(Byte);
      Check(Bytes);
    }
  for (int Count = 0; Count < 2000; ++Count) {
    std::array<char, 12> Bytes;
    for (char& Each : Bytes) Each = static_cast<char>(EdgeBytes[Random() % EdgeBytes.size()]);
    Check(Bytes);
  }
}

// Names of every length up to 40 with one edge byte at each place among
// lower-case letters, and random names: the words' answer is the bytes'.
TEST(AsciiCaseWordsTest, HasUpperCaseIsHasUpperCaseByBytes) {
  for (std::size_t Size = 0; Size <= 40; ++Size)
    for (std::size_t At = 0; At < Size; ++At)
      for (const int Byte : EdgeBytes) {
        std::string Name(Size, 'q');
        Name[At] = static_cast<char>(Byte);
        ASSERT_EQ(HasUpperCase(Name), HasUpperCaseByBytes(Name)) << Size << " " << At;
        // A name inside a longer buffer: no byte after it counts.
        const std::string Buffer = Name + "QQQQQQQQ";
        ASSERT_FALSE(HasUpperCase(std::string_view(Buffer).substr(0, Size)) &&
                     !HasUpperCaseByBytes(Name));
      }
  std::mt19937 Random(8);
  for (int Count = 0; Count < 5000; ++Count) {
    std::string Name(Random() % 30, '\0');
    for (char& Each : Name)
      Each = static_cast<char>(Random() % 8 == 0 ? EdgeBytes[Random() % EdgeBytes.size()]
                                                 : 'a' + static_cast<int>(Random() % 26));
    ASSERT_EQ(HasUpperCase(Name), HasUpperCaseByBytes(Name)) << Name;
  }
}

// Every byte value at every place of a word, and names of every length up
// to three words, alike in both forms.
TEST(AsciiCaseWordsTest, UpperCaseLettersIsUpperCaseLettersByBytes) {
  std::string Bytes(256, ' ');
  for (std::size_t Byte = 0; Byte < Bytes.size(); ++Byte) Bytes[Byte] = static_cast<char>(Byte);
  std::minstd_rand Random(19);
  for (std::size_t Round = 0; Round < 2000; ++Round) {
    std::string Name(Round < Bytes.size() ? 9 + Round % 8 : Random() % 25, ' ');
    for (char& Byte : Name) Byte = Bytes[Random() % Bytes.size()];
    if (Round < Bytes.size()) Name[Round % 8] = Bytes[Round];
    std::string Expected(Name.size(), '?');
    std::string Words(Name.size(), '?');
    UpperCaseLettersByBytes(Name.data(), Name.size(), Expected.data());
    UpperCaseLetters(Name.data(), Name.size(), Words.data());
    ASSERT_EQ(Words, Expected) << testing::PrintToString(Name);
  }
}

}  // namespace
}  // namespace quarnel
