#ifndef QUARNEL_SYSTEM_POSIX_TERMINFO_CAPABILITY_H
#define QUARNEL_SYSTEM_POSIX_TERMINFO_CAPABILITY_H

// The capabilities of the terminal description that setupterm has made
// current, as the display sends them.

#include <string>

namespace quarnel {

// A string capability, or null when the terminal lacks it.
const char* Capability(const char* Name);
// Whether the terminal has a boolean capability.
bool Flag(const char* Name);
// A number capability, or a negative number when the terminal lacks it.
int Number(const char* Name);
// The sequence without the padding marks ($<5>, $<2*/>) that terminal
// descriptions carry for slow terminals; empty for null.
std::string WithoutPadding(const char* Sequence);
// A parameterised sequence with its one parameter filled in, without
// padding; empty for null.
std::string WithParameter(const char* Sequence, int Value);
// The same with two parameters.
std::string WithParameters(const char* Sequence, int First, int Second);

}  // namespace quarnel

#endif
