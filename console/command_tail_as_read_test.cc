/*
 * Checks the tail conversion on a table: empty and all-space input, a tab that ends the skipping,
 * a kept trailing space, and a byte above 127 beside a letter.
 */
#include "console/command_tail_as_read.h"

#include <gtest/gtest.h>

namespace quarnel {
namespace {

TEST(CommandTailAsRead, SkipsLeadingSpacesAndUpperCasesLetters) {
  const struct {
    const char* Typed;
    const char* Tail;
  } Cases[] = {
      {"", ""},           {"   ", ""},     {" /q ", "/Q "},
      {"\t", "\t"},       {" \tx", "\tX"}, {"  abc Xyz 1", "ABC XYZ 1"},
      {"\x84z", "\x84Z"},  // only a-z change
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(CommandTailAsRead(Case.Typed), Case.Tail) << '"' << Case.Typed << '"';
}

}  // namespace
}  // namespace quarnel
