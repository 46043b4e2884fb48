#ifndef QUARNEL_SYSTEM_STANDARD_ERROR_H
#define QUARNEL_SYSTEM_STANDARD_ERROR_H

// Standard error, for the words the program says outside the console: a
// usage error before the run, a note after it.

#include <string_view>

namespace quarnel {

// Writes Bytes to standard error at once; what cannot be written is dropped.
void WriteStandardError(std::string_view Bytes);

}  // namespace quarnel

#endif
