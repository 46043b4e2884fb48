#ifndef QUARNEL_CONVERSION_KEEP_SWITCH_H
#define QUARNEL_CONVERSION_KEEP_SWITCH_H

// The switch of the command-line tail that keeps the old outputs when a run
// fails.

#include <string_view>

namespace quarnel {

// Whether a word of Tail (words are parted by spaces and TABs) is /KEEP in
// any letter case or --keep-on-failure.
bool AsksToKeepOnFailure(std::string_view Tail);

}  // namespace quarnel

#endif
