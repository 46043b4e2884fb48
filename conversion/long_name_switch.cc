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

bool StartsWithInAnyCase(std::string_view Word, std::string_view Upper) {
  return Word.size() >= Upper.size() &&
         std::equal(Upper.begin(), Upper.end(), Word.begin(), [](char Wanted, char Typed) {
           return (Typed >= 'a' && Typed <= 'z' ? static_cast<char>(Typed - 32) : Typed) == Wanted;
         });
}

// The number a code page word gives: the digits after its prefix, or 0 when
// they are none, too many or followed by anything else.
unsigned CodePageNumber(std::string_view Digits) {
  if (Digits.empty() || Digits.size() > 5) return 0;
  unsigned Number = 0;
  for (const char Digit : Digits) {
    if (Digit < '0' || Digit > '9') return 0;
    Number = Number * 10 + static_cast<unsigned>(Digit - '0');
  }
  return Number;
}

// Calls Each with every word of Tail (words are parted by spaces and TABs).
template <typename EachWord>
void ForEachWord(std::string_view Tail, EachWord&& Each) {
  constexpr std::string_view Blanks = " \t";
  while (!Tail.empty()) {
    const std::size_t Begin = std::min(Tail.find_first_not_of(Blanks), Tail.size());
    Tail.remove_prefix(Begin);
    const std::size_t End = std::min(Tail.find_first_of(Blanks), Tail.size());
    if (End > 0) Each(Tail.substr(0, End));
    Tail.remove_prefix(End);
  }
}

}  // namespace

bool AsksForLongNames(std::string_view Tail) {
  bool Asked = false;
  ForEachWord(Tail, [&Asked](std::string_view Word) { Asked = Asked || IsLongNameSwitch(Word); });
  return Asked;
}

CodePageAsked AskedCodePage(std::string_view Tail) {
  CodePageAsked Asked;
  ForEachWord(Tail, [&Asked](std::string_view Word) {
    std::size_t Prefix = 0;
    if (Word.starts_with("--code-page=")) Prefix = 12;
    if (StartsWithInAnyCase(Word, "/CP:")) Prefix = 4;
    if (Prefix == 0) return;
    const unsigned Number = CodePageNumber(Word.substr(Prefix));
    Asked.Given = true;
    Asked.Known =
        std::find(KnownCodePages.begin(), KnownCodePages.end(), Number) != KnownCodePages.end();
    Asked.CodePage = Asked.Known ? Number : 0;
    Asked.Word = Word;
  });
  return Asked;
}

}  // namespace quarnel
