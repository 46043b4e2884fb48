/*
 * Checks the number form against a table of floats and their exact texts, from plain decimals
 * through rounding and exponents to subnormals, infinities and NaN.
 */
#include "console/numeric_print_form.h"

#include <gtest/gtest.h>

#include <limits>

namespace quarnel {
namespace {

TEST(NumericPrintForm, GivesTheTextOfEveryKindOfNumber) {
  // The limits show in pairs: .0546875 is 546875 x 10^-7 and stays plain, while 0.01234567 is
  // 1234567 x 10^-8 and takes the exponent form. 12000000 is 12 x 10^6, which needs eight digits
  // before the point, so it takes the exponent form too.
  const struct {
    float X;
    const char* Text;
  } Cases[] = {
      {0.0f, " 0 "},
      {5.0f, " 5 "},
      {12.5f, " 12.5 "},
      {1.53125f, " 1.53125 "},
      {0.0546875f, " .0546875 "},
      {-5.0f, "-5 "},
      {1234567.5f, " 1234568 "},
      {9999999.5f, " 1E+07 "},
      {12000000.0f, " 1.2E+07 "},
      {0.001f, " .001 "},
      {0.0000001f, " .0000001 "},
      {0.00000001f, " 1E-08 "},
      {0.01234567f, " 1.234567E-02 "},
      // Beyond the table: half up in the eighth digit, not half to even.
      {1234562.5f, " 1234563 "},
      {12345678.0f, " 1.234568E+07 "},
      {9999999.0f, " 9999999 "},
      {-86398.0f, "-86398 "},
      {1.527344f, " 1.527344 "},
      {50001.6484375f - 50000.12109375f, " 1.527344 "},
      {-1.0f, "-1 "},
      {1e20f, " 1E+20 "},
      {3.4e38f, " 3.4E+38 "},
      {1e-40f, " 9.999946E-41 "},  // a subnormal keeps its own digits
      {std::numeric_limits<float>::infinity(), " INF "},
      {-std::numeric_limits<float>::infinity(), "-INF "},
      {std::numeric_limits<float>::quiet_NaN(), " NaN "},
  };
  for (const auto& Case : Cases) EXPECT_EQ(NumericPrintForm(Case.X), Case.Text) << Case.X;
}

}  // namespace
}  // namespace quarnel
