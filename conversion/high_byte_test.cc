/*
 * Holds HasHighByte to a plain byte-by-byte search over texts of 0 to 40 bytes, with one high byte
 * tried at each place. The sizes cover zero to five whole eight-byte words and tails of 0 to 7
 * bytes.
 */
#include "conversion/high_byte.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace quarnel {
namespace {

bool HasHighBytePlainly(std::string_view Text) {
  return std::any_of(Text.begin(), Text.end(),
                     [](char Byte) { return static_cast<unsigned char>(Byte) >= 0x80; });
}

TEST(HighByte, FindsAHighByteWhereThePlainSearchDoes) {
  for (std::size_t Size = 0; Size <= 40; ++Size) {
    const std::string Ascii(Size, '\x7F');
    EXPECT_EQ(HasHighByte(Ascii), HasHighBytePlainly(Ascii)) << Size;
    for (std::size_t At = 0; At < Size; ++At) {
      for (const char High : {'\x80', '\xD0', '\xFF'}) {
        std::string Text = Ascii;
        Text[At] = High;
        // Views that start off a word's boundary, and end before the byte.
        for (std::size_t From = 0; From <= std::min<std::size_t>(At, 9); ++From) {
          const std::string_view View = std::string_view(Text).substr(From);
          ASSERT_EQ(HasHighByte(View), HasHighBytePlainly(View)) << Size << " " << At;
          // The high byte now stands just past the view's end, so an answer of true would mean a
          // read too far.
          ASSERT_EQ(HasHighByte(View.substr(0, At - From)),
                    HasHighBytePlainly(View.substr(0, At - From)));
        }
      }
    }
  }
}

}  // namespace
}  // namespace quarnel
