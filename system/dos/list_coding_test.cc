#include "system/dos/list_coding.h"

#include <gtest/gtest.h>

#include <string>

namespace quarnel {
namespace {

using namespace std::string_literals;

TEST(ListCoding, ReadsAsUtf8WithAMarkOrWhenEveryByteIsWellFormed) {
  const struct {
    std::string Bytes;
    bool Utf8;
  } Cases[] = {
      {"", true},
      {"plain ascii\r\n\0"s, true},
      {"\xD0\xA0\xD0\xB0\xD0\xB1\xD0\xBE\xD1\x82\xD0\xB0.odt x\r\n", true},
      {"\xF0\x9F\x98\x80 emoji", true},
      {"\xEF\xBB\xBF"
       "caf\xE9 in CP1252 after a mark",
       true},
      {"caf\xE9 x", false},         // CP1252 or a lone lead byte
      {"\x82t\x82 x", false},       // CP437
      {"\xC0\xAF", false},          // overlong
      {"\xE0\x80\xAF", false},      // overlong
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xC3", false},              // left open at the end
      {"ok\x1A\xFF\xFE", true},     // after the first Ctrl-Z: not the list
      {"\xC3\x1A\xA9", false},      // open at the Ctrl-Z
      {"\xEF\xBB", false},
  };
  for (const auto& Case : Cases)
    for (std::size_t Piece : {1u, 2u, 1000u}) {
      ListCoding Coding;
      for (std::size_t At = 0; At < Case.Bytes.size(); At += Piece)
        Coding.Add(std::string_view(Case.Bytes).substr(At, Piece));
      EXPECT_EQ(Coding.ReadsAsUtf8(), Case.Utf8) << testing::PrintToString(Case.Bytes) << Piece;
    }
}

}  // namespace
}  // namespace quarnel
