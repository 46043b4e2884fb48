#include "conversion/reader_switch.h"

#include <algorithm>
#include <array>
#include <utility>

#include "system/dos/ascii_case.h"

namespace quarnel {
namespace {

constexpr std::array<std::pair<std::string_view, Reader>, 6> ReadersByName = {{
    {"synchronet", Reader::Synchronet},
    {"enigma", Reader::Enigma},
    {"htick", Reader::Htick},
    {"wwiv", Reader::Wwiv},
    {"mystic", Reader::Mystic},
    {"maximus", Reader::Maximus},
}};

bool SameIgnoringCase(std::string_view Typed, std::string_view Lower) {
  return Typed.size() == Lower.size() &&
         std::equal(Typed.begin(), Typed.end(), Lower.begin(),
                    [](char A, char B) { return AsciiLowerCase(A) == B; });
}

// The NAME of a --for word, or false for any other word.
bool TakeReaderWord(std::string_view Word, std::string_view& Name) {
  constexpr std::string_view Long = "--for=";
  constexpr std::string_view Short = "/for:";
  if (Word.starts_with(Long)) {
    Name = Word.substr(Long.size());
    return true;
  }
  if (Word.size() >= Short.size() && SameIgnoringCase(Word.substr(0, Short.size()), Short)) {
    Name = Word.substr(Short.size());
    return true;
  }
  return false;
}

std::string UsageProblem(std::string_view What) {
  std::string Problem = "quarnel: ";
  Problem.append(What).append("; --for takes one of ").append(ReaderNames()) += '\n';
  return Problem;
}

}  // namespace

std::string_view ReaderNames() { return "synchronet, enigma, htick, wwiv, mystic, maximus"; }

ReaderRequest ReaderAskedFor(std::string_view Tail) {
  constexpr std::string_view Blanks = " \t";
  ReaderRequest Request;
  bool Seen = false;
  while (!Tail.empty()) {
    Tail.remove_prefix(std::min(Tail.find_first_not_of(Blanks), Tail.size()));
    const std::size_t End = std::min(Tail.find_first_of(Blanks), Tail.size());
    std::string_view Name;
    if (End > 0 && TakeReaderWord(Tail.substr(0, End), Name)) {
      const auto Known =
          std::find_if(ReadersByName.begin(), ReadersByName.end(),
                       [Name](const auto& Entry) { return SameIgnoringCase(Name, Entry.first); });
      if (Known == ReadersByName.end())
        return {Reader::None, UsageProblem("no reader is called \"" + std::string(Name) + '"')};
      if (Seen && Known->second != Request.Asked)
        return {Reader::None, UsageProblem("a listing is written for one reader at a time")};
      Request.Asked = Known->second;
      Seen = true;
    }
    Tail.remove_prefix(End);
  }
  return Request;
}

}  // namespace quarnel
