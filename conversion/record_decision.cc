#include "conversion/record_decision.h"

#include <algorithm>
#include <array>
#include <string>

#include "system/dos/ascii_case_words.h"

namespace quarnel {
namespace {

constexpr std::array<std::string_view, 6> ReservedNames = {
    "FILES.BBS", "FILESBBS.ERR", "FILES.FIX", "INDEX.HTM", "INDEX.HTML", "DESCRIPT.ION",
};

bool EqualsIgnoringLetterCase(std::string_view Name, std::string_view Upper) {
  return Name.size() == Upper.size() &&
         std::equal(Name.begin(), Name.end(), Upper.begin(),
                    [](char A, char B) { return AsciiUpperCase(A) == B; });
}

// The lengths of the reserved names, a bit for each.
constexpr unsigned ReservedLengths = [] {
  unsigned Lengths = 0;
  for (const std::string_view Name : ReservedNames) Lengths |= 1u << Name.size();
  return Lengths;
}();

// The bytes a reserved name begins with, in either letter case.
constexpr std::array<bool, 256> ReservedFirstBytes = [] {
  std::array<bool, 256> Firsts{};
  for (const std::string_view Name : ReservedNames) {
    Firsts[static_cast<unsigned char>(Name.front())] = true;
    Firsts[static_cast<unsigned char>(AsciiLowerCase(Name.front()))] = true;
  }
  return Firsts;
}();

// Whether Name has the length and the first byte of a reserved name: most
// names of a list have not.
bool MayBeReservedName(std::string_view Name) {
  return Name.size() < 32 && (ReservedLengths >> Name.size() & 1) != 0 &&
         ReservedFirstBytes[static_cast<unsigned char>(Name.front())];
}

}  // namespace

bool IsReservedNameBySearch(std::string_view Name) {
  return std::any_of(ReservedNames.begin(), ReservedNames.end(), [Name](std::string_view Reserved) {
    return EqualsIgnoringLetterCase(Name, Reserved);
  });
}

bool IsReservedName(std::string_view Name) {
  return MayBeReservedName(Name) && IsReservedNameBySearch(Name);
}

RecordDecision DecideRecord(std::string_view Line) {
  using Kind = RecordDecision::Kind;
  if (Line.empty() || Line == " ") return {Kind::Skipped};
  if (Line.front() == ' ') return {Kind::Invalid};
  const std::size_t NameLength = std::min(Line.find(' '), Line.size());
  if (IsReservedName(Line.substr(0, NameLength))) return {Kind::Skipped, NameLength};
  return {Kind::FileName, NameLength};
}

void UpperCaseName(std::string_view Name, std::string& Into) {
  Into.resize(Name.size());
  UpperCaseLetters(Name.data(), Name.size(), Into.data());
}

}  // namespace quarnel
