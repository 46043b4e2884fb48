/*
 * Finds in a command-line tail the one listing reader it asks for, or builds the usage error to
 * show instead. Each word goes through TakeReaderWord and then a table lookup, and the outcome
 * gathers in a single ReaderRequest. Once its Problem is filled, later words change nothing.
 */
#include "conversion/reader_switch.h"

#include <algorithm>
#include <array>
#include <utility>

#include "conversion/tail_words.h"

namespace quarnel {
namespace {

// ReaderNames() spells out the same names by hand, so a reader added here has to be added there
// for the usage error to list it.
constexpr std::array<std::pair<std::string_view, Reader>, 6> ReadersByName = {{
    {"synchronet", Reader::Synchronet},
    {"enigma", Reader::Enigma},
    {"htick", Reader::Htick},
    {"wwiv", Reader::Wwiv},
    {"mystic", Reader::Mystic},
    {"maximus", Reader::Maximus},
}};

// The NAME of a --for word, or false for any other word.
bool TakeReaderWord(std::string_view Word, std::string_view& Name) {
  constexpr std::string_view Long = "--for=";
  constexpr std::string_view Short = "/for:";
  if (Word.starts_with(Long)) {
    Name = Word.substr(Long.size());
    return true;
  }
  if (StartsInAnyCase(Word, Short)) {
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
  ReaderRequest Request;
  bool Seen = false;
  // The first word that cannot be taken settles the request.
  ForEachTailWord(Tail, [&Request, &Seen](std::string_view Word) {
    std::string_view Name;
    if (!Request.Problem.empty() || !TakeReaderWord(Word, Name)) return;
    const auto Known =
        std::find_if(ReadersByName.begin(), ReadersByName.end(),
                     [Name](const auto& Entry) { return SameInAnyCase(Name, Entry.first); });
    // Either refusal replaces the whole request, so a reader taken earlier is dropped: for
    // "--for=wwiv /for:maximus" Asked goes from Wwiv back to None. Naming the same reader twice
    // passes.
    if (Known == ReadersByName.end())
      Request = {Reader::None, UsageProblem("no reader is called \"" + std::string(Name) + '"')};
    else if (Seen && Known->second != Request.Asked)
      Request = {Reader::None, UsageProblem("a listing is written for one reader at a time")};
    else
      Request.Asked = Known->second;
    Seen = true;
  });
  return Request;
}

}  // namespace quarnel
