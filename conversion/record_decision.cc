/*
 * Sorts a line of DESCRIPT.ION into skipped, invalid or naming a file, by its bytes alone.
 * DecideRecord cuts the name at the first space and puts it to IsReservedName.
 */
#include "conversion/record_decision.h"

#include <algorithm>
#include <array>
#include <string>

#include "system/dos/ascii_case.h"

namespace quarnel {
namespace {

constexpr std::array<std::string_view, 6> ReservedNames = {
    "FILES.BBS", "FILESBBS.ERR", "FILES.FIX", "INDEX.HTM", "INDEX.HTML", "DESCRIPT.ION",
};

// Only Name is folded, so Upper has to be in capitals already: a small letter in it would match
// nothing.
bool EqualsIgnoringLetterCase(std::string_view Name, std::string_view Upper) {
  return Name.size() == Upper.size() &&
         std::equal(Name.begin(), Name.end(), Upper.begin(),
                    [](char A, char B) { return AsciiUpperCase(A) == B; });
}

}  // namespace

bool IsReservedName(std::string_view Name) {
  return std::any_of(ReservedNames.begin(), ReservedNames.end(), [Name](std::string_view Reserved) {
    return EqualsIgnoringLetterCase(Name, Reserved);
  });
}

RecordDecision DecideRecord(std::string_view Line) {
  using Kind = RecordDecision::Kind;
  // The single space is tested first, as the next check would call it Invalid.
  if (Line.empty() || Line == " ") return {Kind::Skipped};
  if (Line.front() == ' ') return {Kind::Invalid};
  // Without a space, find gives npos and min makes the whole line the name.
  const std::size_t NameLength = std::min(Line.find(' '), Line.size());
  if (IsReservedName(Line.substr(0, NameLength))) return {Kind::Skipped, NameLength};
  return {Kind::FileName, NameLength};
}

void UpperCaseName(std::string_view Name, std::string& Into) {
  Into.resize(Name.size());
  UpperCaseLetters(Name.data(), Name.size(), Into.data());
}

}  // namespace quarnel
