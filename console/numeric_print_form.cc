#include "console/numeric_print_form.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quarnel {
namespace {

constexpr int SignificantDigits = 7;

// The magnitude rounded to D x 10^E with at most 7 digits in D and no
// trailing zeros (zero is "0" with E = 0).
struct RoundedDigits {
  std::string D;
  int E = 0;
};

RoundedDigits RoundToSignificant(float Magnitude) {
  if (Magnitude == 0.0f) return {"0", 0};
  // glibc prints the exact binary value, so the first eight digits here are
  // the value's own; the eighth decides the rounding, half up.
  char Exact[200];
  std::snprintf(Exact, sizeof Exact, "%.150e", static_cast<double>(Magnitude));
  std::string Digits;
  for (const char* P = Exact; *P != 'e'; ++P)
    if (*P >= '0' && *P <= '9') Digits.push_back(*P);
  const int PowerOfFirst = std::atoi(std::strchr(Exact, 'e') + 1);
  std::string D = Digits.substr(0, SignificantDigits);
  int E = PowerOfFirst - (SignificantDigits - 1);
  if (Digits[SignificantDigits] >= '5') {
    int I = SignificantDigits - 1;
    while (I >= 0 && D[static_cast<unsigned>(I)] == '9') D[static_cast<unsigned>(I--)] = '0';
    if (I < 0) {  // all nines: the carry adds a digit in front
      D.assign(1, '1').append(SignificantDigits - 1, '0');
      ++E;
    } else {
      ++D[static_cast<unsigned>(I)];
    }
  }
  while (D.size() > 1 && D.back() == '0') {
    D.pop_back();
    ++E;
  }
  return {D, E};
}

std::string PlainDecimal(const RoundedDigits& R) {
  const int N = static_cast<int>(R.D.size());
  std::string Text;
  if (R.E >= 0) return Text.append(R.D).append(static_cast<unsigned>(R.E), '0');
  if (N + R.E >= 1) {
    const auto Whole = static_cast<unsigned>(N + R.E);
    return Text.append(R.D, 0, Whole).append(1, '.').append(R.D, Whole);
  }
  return Text.append(1, '.').append(static_cast<unsigned>(-(N + R.E)), '0').append(R.D);
}

std::string ExponentForm(const RoundedDigits& R) {
  const int N = static_cast<int>(R.D.size());
  std::string Text = R.D.substr(0, 1);
  if (N > 1) Text.append(1, '.').append(R.D, 1);
  const int Exponent = R.E + N - 1;
  char Tail[16];
  std::snprintf(Tail, sizeof Tail, "E%c%02d", Exponent < 0 ? '-' : '+', std::abs(Exponent));
  return Text + Tail;
}

}  // namespace

std::string NumericPrintForm(float X) {
  if (!std::isfinite(X)) return std::isnan(X) ? " NaN " : (X < 0 ? "-INF " : " INF ");
  const RoundedDigits R = RoundToSignificant(std::fabs(X));
  const int N = static_cast<int>(R.D.size());
  const bool Plain = R.E >= -SignificantDigits && N + R.E <= SignificantDigits;
  std::string Text(1, X < 0 ? '-' : ' ');
  return Text.append(Plain ? PlainDecimal(R) : ExponentForm(R)).append(1, ' ');
}

}  // namespace quarnel
