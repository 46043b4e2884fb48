#ifndef QUARNEL_CONVERSION_FAILURE_CODES_H
#define QUARNEL_CONVERSION_FAILURE_CODES_H

#include <string_view>

#include "system/failure.h"

namespace quarnel {

// The text the plain failure report shows for a code; "Unprintable error"
// for a code without one.
std::string_view FailureText(FailureCode Code);

}  // namespace quarnel

#endif
