#include "conversion/keep_switch.h"

#include <algorithm>

namespace quarnel {
namespace {

bool IsKeepSwitch(std::string_view Word) {
  constexpr std::string_view Short = "/KEEP";
  const bool Keep =
      Word.size() == Short.size() &&
      std::equal(Word.begin(), Word.end(), Short.begin(), [](char Typed, char Upper) {
        return (Typed >= 'a' && Typed <= 'z' ? static_cast<char>(Typed - 32) : Typed) == Upper;
      });
  return Keep || Word == "--keep-on-failure";
}

}  // namespace

bool AsksToKeepOnFailure(std::string_view Tail) {
  constexpr std::string_view Blanks = " \t";
  while (!Tail.empty()) {
    const std::size_t Begin = std::min(Tail.find_first_not_of(Blanks), Tail.size());
    Tail.remove_prefix(Begin);
    const std::size_t End = std::min(Tail.find_first_of(Blanks), Tail.size());
    if (End > 0 && IsKeepSwitch(Tail.substr(0, End))) return true;
    Tail.remove_prefix(End);
  }
  return false;
}

}  // namespace quarnel
