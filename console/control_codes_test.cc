/*
 * Puts each byte value through IsControlCode and compares the accepted ones, in rising order, with
 * the ten expected.
 */
#include "console/control_codes.h"

#include <gtest/gtest.h>

#include <string>

namespace quarnel {
namespace {

TEST(ControlCodesTest, ExactlyTheTenCodesAreControlCodes) {
  std::string Codes;
  // An int, since an 8-bit counter would never reach 256.
  for (int Byte = 0; Byte < 256; ++Byte) {
    if (IsControlCode(static_cast<char>(Byte))) Codes += static_cast<char>(Byte);
  }
  EXPECT_EQ(Codes, "\x07\x09\x0A\x0B\x0C\x0D\x1C\x1D\x1E\x1F");
}

}  // namespace
}  // namespace quarnel
