#ifndef QUARNEL_CONVERSION_LONG_NAME_SWITCH_H
#define QUARNEL_CONVERSION_LONG_NAME_SWITCH_H

// The switches of the command-line tail for the long-name mode: the one
// that turns it on, and the one that names the code page of a list that is
// not UTF-8.

#include <array>
#include <string_view>

namespace quarnel {

// Whether a word of Tail (words are parted by spaces and TABs) is /LFN in
// any letter case or --long-names.
bool AsksForLongNames(std::string_view Tail);

// The code pages a list's names can be read in.
inline constexpr std::array<unsigned, 7> KnownCodePages{437, 850, 852, 866, 1250, 1251, 1252};

// What the words --code-page=N and /CP:N (in any letter case) of Tail ask,
// the last of them counting: none (Given false), a known code page, or
// another one (Known false; Word is then the word).
struct CodePageAsked {
  bool Given = false;
  bool Known = false;
  unsigned CodePage = 0;
  std::string_view Word;
};
CodePageAsked AskedCodePage(std::string_view Tail);

}  // namespace quarnel

#endif
