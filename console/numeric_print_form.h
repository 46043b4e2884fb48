#ifndef QUARNEL_CONSOLE_NUMERIC_PRINT_FORM_H
#define QUARNEL_CONSOLE_NUMERIC_PRINT_FORM_H

// The console's number form, in which the screens print every number they show.

#include <string>

namespace quarnel {

// The text in which the console shows a number: a space or "-", the
// magnitude rounded half up to 7 significant digits without trailing zeros,
// in plain decimal without a 0 before the point when that needs at most 7
// digits on either side, else in the exponent form (1.2E+07); then a space.
std::string NumericPrintForm(float X);

}  // namespace quarnel

#endif
