#ifndef QUARNEL_CONVERSION_LONG_NAME_SWITCH_H
#define QUARNEL_CONVERSION_LONG_NAME_SWITCH_H

// The switch of the command-line tail that turns on the long-name mode.

#include <string_view>

namespace quarnel {

// Whether a word of Tail (words are parted by spaces and TABs) is /LFN in
// any letter case or --long-names.
bool AsksForLongNames(std::string_view Tail);

}  // namespace quarnel

#endif
