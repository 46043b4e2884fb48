#ifndef QUARNEL_CONVERSION_TAIL_WORDS_H
#define QUARNEL_CONVERSION_TAIL_WORDS_H

// The words of a command-line tail, parted by spaces and TABs, as the
// program's switches are looked for in them.

#include <algorithm>
#include <string_view>

#include "system/dos/ascii_case.h"

namespace quarnel {

// Calls Each with every word of Tail, in order.
template <typename EachWord>
void ForEachTailWord(std::string_view Tail, EachWord&& Each) {
  constexpr std::string_view Blanks = " \t";
  while (!Tail.empty()) {
    Tail.remove_prefix(std::min(Tail.find_first_not_of(Blanks), Tail.size()));
    const std::size_t End = std::min(Tail.find_first_of(Blanks), Tail.size());
    if (End > 0) Each(Tail.substr(0, End));
    Tail.remove_prefix(End);
  }
}

// Whether Word is Switch with its ASCII letters in any case.
inline bool SameInAnyCase(std::string_view Word, std::string_view Switch) {
  return Word.size() == Switch.size() &&
         std::equal(Word.begin(), Word.end(), Switch.begin(), [](char Typed, char Wanted) {
           return AsciiLowerCase(Typed) == AsciiLowerCase(Wanted);
         });
}

// Whether Word begins with Prefix, its ASCII letters in any case.
inline bool StartsInAnyCase(std::string_view Word, std::string_view Prefix) {
  return Word.size() >= Prefix.size() && SameInAnyCase(Word.substr(0, Prefix.size()), Prefix);
}

}  // namespace quarnel

#endif
