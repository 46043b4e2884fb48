/*
 * Checks that text survives the trip through a code page in both directions, and that bytes or
 * characters without a counterpart are refused.
 */
#include "system/posix/code_page_text.h"

#include <gtest/gtest.h>

#include <string>

namespace quarnel {
namespace {

TEST(CodePageText, DecodesAndEncodesEachCodePageOfTheLists) {
  const struct {
    unsigned CodePage;
    std::string Bytes;
    std::string Utf8;
  } Cases[] = {
      {437, "caf\x82 \xE1", "café ß"},  {850, "\x9B\xD0", "øð"},
      {852, "\x85\xFD", "ůř"},          {866, "\xA8\xE2\xAE\xA3\xA8.tht", "итоги.tht"},
      {1250, "\x8A\xF8", "Šř"},         {1251, "\xE8\xF2\xEE\xE3\xE8.tht", "итоги.tht"},
      {1252, "caf\xE9 \x80", "café €"},
  };
  for (const auto& Case : Cases) {
    // One object serves both directions, since it holds a converter for each.
    CodePageText Text(Case.CodePage);
    std::string Decoded;
    ASSERT_TRUE(Text.Decode(Case.Bytes, Decoded)) << Case.CodePage;
    EXPECT_EQ(Decoded, Case.Utf8) << Case.CodePage;
    std::string Encoded;
    ASSERT_TRUE(Text.Encode(Case.Utf8, Encoded)) << Case.CodePage;
    EXPECT_EQ(Encoded, Case.Bytes) << Case.CodePage;
  }
}

TEST(CodePageText, RefusesWhatTheCodePageLacks) {
  CodePageText Cp1252(1252);
  std::string Out = "left over";
  EXPECT_FALSE(Cp1252.Decode("\x81", Out));  // no character there
  EXPECT_FALSE(Cp1252.Encode("итоги", Out));
  // 0xD0 opens a two-byte character whose second byte is missing.
  EXPECT_FALSE(Cp1252.Encode("\xD0", Out));  // no UTF-8
  // iconv_open fails for this number, so Decode returns false before converting anything.
  CodePageText Unknown(99999);
  EXPECT_FALSE(Unknown.Decode("a", Out));
}

}  // namespace
}  // namespace quarnel
