#include "conversion/long_name_switch.h"

#include <algorithm>

#include "conversion/tail_words.h"

namespace quarnel {
namespace {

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

}  // namespace

bool AsksForLongNames(std::string_view Tail) {
  bool Asked = false;
  ForEachTailWord(Tail, [&Asked](std::string_view Word) {
    Asked = Asked || SameInAnyCase(Word, "/LFN") || Word == "--long-names";
  });
  return Asked;
}

CodePageAsked AskedCodePage(std::string_view Tail) {
  CodePageAsked Asked;
  ForEachTailWord(Tail, [&Asked](std::string_view Word) {
    std::size_t Prefix = 0;
    if (Word.starts_with("--code-page=")) Prefix = 12;
    if (StartsInAnyCase(Word, "/CP:")) Prefix = 4;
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
