#include "conversion/long_name_path.h"

#include <algorithm>

namespace quarnel {
namespace {

// Objects rather than functions, so that the searches inline them.
constexpr auto IsSeparator = [](char Byte) { return Byte == '/' || Byte == '\\'; };

bool IsCleanPart(std::string_view Part) { return !Part.empty() && Part != "." && Part != ".."; }

// Calls Each with every part of Name between separators, empty ones too.
template <typename EachPart>
void ForEachPart(std::string_view Name, EachPart&& Each) {
  while (true) {
    const auto End = static_cast<std::size_t>(std::find_if(Name.begin(), Name.end(), IsSeparator) -
                                              Name.begin());
    Each(Name.substr(0, End));
    if (End == Name.size()) return;
    Name.remove_prefix(End + 1);
  }
}

}  // namespace

bool ResolveLongName(std::string_view Name, std::vector<std::string_view>& Parts) {
  Parts.clear();
  if (Name.empty() || IsSeparator(Name.front())) return false;
  if (Name.size() >= 2 && Name[1] == ':') return false;
  // One look finds both what refuses a name and what parts it; a name of
  // one part, the common case, needs no other.
  const auto Special = std::find_if(Name.begin(), Name.end(), [](char Byte) {
    return static_cast<unsigned char>(Byte) < 32 || IsSeparator(Byte);
  });
  if (Special == Name.end()) {
    if (IsCleanPart(Name)) Parts.push_back(Name);
    return !Parts.empty();
  }
  if (std::any_of(Special, Name.end(),
                  [](char Byte) { return static_cast<unsigned char>(Byte) < 32; }))
    return false;
  bool Climbs = false;
  ForEachPart(Name, [&Parts, &Climbs](std::string_view Part) {
    if (Part.empty() || Part == ".") return;
    if (Part != "..") {
      Parts.push_back(Part);
    } else if (Parts.empty()) {
      Climbs = true;
    } else {
      Parts.pop_back();
    }
  });
  return !Climbs && !Parts.empty();
}

std::string_view SpeltLongName(std::string_view Name, const std::vector<std::string_view>& Parts,
                               const std::vector<std::string>& Spelling, bool KeepSeparators,
                               std::string& Into) {
  if (Parts.size() == 1 && Parts.front().size() == Name.size())  // the name is its one part
    return Spelling.front();
  Into.clear();
  bool Clean = KeepSeparators;
  ForEachPart(Name, [&Clean](std::string_view Part) { Clean = Clean && IsCleanPart(Part); });
  // A clean name has one separator between each two of its parts.
  auto Separator = Name.begin();
  for (const std::string& Part : Spelling) {
    if (&Part != Spelling.data()) {
      Separator = std::find_if(Separator, Name.end(), IsSeparator);
      Into += Clean && Separator != Name.end() ? *Separator++ : '/';
    }
    Into += Part;
  }
  return Into;
}

}  // namespace quarnel
