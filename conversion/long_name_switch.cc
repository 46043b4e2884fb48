/*
 * Searches the command-line tail word by word for a switch that turns on the long-name mode, and
 * stops at the first match.
 */
#include "conversion/long_name_switch.h"

#include <algorithm>

namespace quarnel {
namespace {

bool IsLongNameSwitch(std::string_view Word) {
  constexpr std::string_view Short = "/LFN";
  const bool Lfn =
      Word.size() == Short.size() &&
      std::equal(Word.begin(), Word.end(), Short.begin(), [](char Typed, char Upper) {
        return (Typed >= 'a' && Typed <= 'z' ? static_cast<char>(Typed - 32) : Typed) == Upper;
      });
  return Lfn || Word == "--long-names";
}

}  // namespace

bool AsksForLongNames(std::string_view Tail) {
  constexpr std::string_view Blanks = " \t";
  while (!Tail.empty()) {
    // When only blanks are left the search gives npos; the minimum turns that into the full size,
    // so the tail becomes empty and the loop ends.
    const std::size_t Begin = std::min(Tail.find_first_not_of(Blanks), Tail.size());
    Tail.remove_prefix(Begin);
    const std::size_t End = std::min(Tail.find_first_of(Blanks), Tail.size());
    if (End > 0 && IsLongNameSwitch(Tail.substr(0, End))) return true;
    Tail.remove_prefix(End);
  }
  return false;
}

}  // namespace quarnel
