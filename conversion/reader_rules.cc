#include "conversion/reader_rules.h"

#include <algorithm>
#include <array>

#include "conversion/text_file_line.h"

namespace quarnel {
namespace {

constexpr std::array<ReaderRules, 6> Rules = {{
    {"Synchronet", FormLayout::Pipe, true},
    {"ENiGMA", FormLayout::OneLine, true},
    {"htick", FormLayout::Indented, false},
    {"WWIV", FormLayout::Bar, true},
    {"Mystic", FormLayout::Indented, false},
    {"Maximus", FormLayout::Bar, true},
}};

constexpr bool IsLetterOrDigit(char Byte) {
  return (Byte >= 'a' && Byte <= 'z') || (Byte >= 'A' && Byte <= 'Z') ||
         (Byte >= '0' && Byte <= '9');
}

bool IsPrintableAscii(char Byte) { return Byte > ' ' && Byte < 127; }

// By hand, as the search for one of a set asks the library once a byte.
bool HasAnyOf(std::string_view Name, std::string_view Set) {
  return std::any_of(Name.begin(), Name.end(), [Set](char Byte) {
    return std::any_of(Set.begin(), Set.end(), [Byte](char Of) { return Of == Byte; });
  });
}

bool HasPathOrBlank(std::string_view Name) { return HasAnyOf(Name, "/\\ \t"); }

// The bytes of a name of the file list's own pattern: 1 for a letter, digit
// or _, which may come first, 2 for - ! # . after it.
constexpr std::array<unsigned char, 256> SynchronetNameBytes = [] {
  std::array<unsigned char, 256> Bytes{};
  for (std::size_t Byte = 0; Byte < 128; ++Byte)
    if (IsLetterOrDigit(static_cast<char>(Byte)) || Byte == '_') Bytes[Byte] = 1;
  for (const char Byte : std::string_view("-!#.")) Bytes[static_cast<unsigned char>(Byte)] = 2;
  return Bytes;
}();

bool TakenBySynchronet(std::string_view Name) {
  const auto Kind = [](char Byte) { return SynchronetNameBytes[static_cast<unsigned char>(Byte)]; };
  return !Name.empty() && Name.size() <= 64 && Kind(Name.front()) == 1 &&
         std::all_of(Name.begin(), Name.end(), [&Kind](char Byte) { return Kind(Byte) != 0; });
}

// NAME.EXT of printable ASCII, at most 8 and 3 bytes, one dot at most.
bool IsEightDotThree(std::string_view Name) {
  const std::size_t Dot = std::min(Name.find('.'), Name.size());
  const std::string_view Extension = Name.substr(std::min(Dot + 1, Name.size()));
  const auto Fits = [](char Byte) {
    return IsPrintableAscii(Byte) &&
           std::string_view("\"*+,/:;<=>?[\\]|").find(Byte) == std::string_view::npos;
  };
  return Dot >= 1 && Dot <= 8 && Extension.size() <= 3 &&
         Extension.find('.') == std::string_view::npos &&
         std::all_of(Name.begin(), Name.begin() + static_cast<std::ptrdiff_t>(Dot), Fits) &&
         std::all_of(Extension.begin(), Extension.end(), Fits);
}

bool HasCapital(std::string_view Name) {
  return std::any_of(Name.begin(), Name.end(),
                     [](char Byte) { return Byte >= 'A' && Byte <= 'Z'; });
}

bool HasSmallLetter(std::string_view Name) {
  return std::any_of(Name.begin(), Name.end(),
                     [](char Byte) { return Byte >= 'a' && Byte <= 'z'; });
}

// The lengths of the lines that Form gives Text, each checked by Fits (its
// index and length); false at the first that does not.
template <typename LineCheck>
bool EveryLineFits(const ListingForm& Form, std::string_view Text, LineCheck Fits) {
  for (std::size_t Index = 0; !Text.empty(); ++Index) {
    const std::size_t Length = NextFormBodyLength(Text, 45, Form.Starts);
    const std::string_view Line = Text.substr(0, Length);
    if (!Fits(Index, Line.substr(0, Line.find_last_not_of(' ') + 1).size())) return false;
    Text.remove_prefix(Length);
  }
  return true;
}

bool KeptByEnigma(std::string_view Text, std::uint64_t LinesBefore) {
  // The reader chooses its layout by its first ten lines: a description that
  // begins as its layout of archive counts does ("[00] ") would choose that
  // one. Its trimming takes 0xFF (a no-break space to it) off both ends, and
  // it drops two texts it writes itself for files without a description.
  const bool CountLayout = LinesBefore < 10 && Text.size() > 4 && Text.starts_with("[00]") &&
                           (Text[4] == ' ' || Text[4] == '\t');
  const bool Trimmed = static_cast<unsigned char>(Text.front()) == 0xFF ||
                       static_cast<unsigned char>(Text.back()) == 0xFF;
  return !CountLayout && !Trimmed && !Text.starts_with("No description available") &&
         !Text.starts_with("No ID File Found For This Archive File.");
}

}  // namespace

const ReaderRules& RulesOf(Reader Asked) {
  return Rules[static_cast<std::size_t>(Asked) - static_cast<std::size_t>(Reader::Synchronet)];
}

bool ReaderTakesName(Reader Asked, std::string_view Name) {
  switch (Asked) {
    case Reader::None: return true;
    case Reader::Synchronet: return TakenBySynchronet(Name);
    case Reader::Enigma:
      return Name.size() <= 12 && !HasPathOrBlank(Name) &&
             std::all_of(Name.begin(), Name.end(), IsPrintableAscii);
    case Reader::Htick: return !HasPathOrBlank(Name) && !Name.starts_with('>');
    // The name is the first word of its line; a path beneath the area is opened as one.
    case Reader::Mystic: return Name.size() <= 70 && !HasAnyOf(Name, " \t\\:");
    // Opened by the name in lower case, which on a host that tells letter
    // cases apart finds only a name without capitals.
    case Reader::Wwiv: return IsEightDotThree(Name) && !HasCapital(Name);
    // A line that begins with '-' is no file line to it; it upper-cases
    // the name, which on a host that tells letter cases apart finds only a
    // name without small letters.
    case Reader::Maximus:
      return IsEightDotThree(Name) && !Name.starts_with('-') && !HasSmallLetter(Name);
  }
  return false;
}

bool ReaderKeepsText(Reader Asked, const ListingForm& Form, std::string_view Name,
                     std::string_view Text, std::uint64_t LinesBefore) {
  if (Text.empty()) return true;
  // No line of the listing holds more than the program's longest text.
  if (std::max(Form.DescriptionColumn, Name.size() + 1) + Text.size() > LongestText) return false;
  switch (Asked) {
    case Reader::None:
    case Reader::Htick: return true;
    // The first line is taken from the description offset and trimmed as
    // a script trims, which takes a leading TAB, control or 0xA0 away.
    case Reader::Synchronet:
      return !(static_cast<unsigned char>(Text.front()) == 0xA0 ||
               (Text.front() >= 0x09 && Text.front() <= 0x0D));
    case Reader::Enigma: return KeptByEnigma(Text, LinesBefore);
    // The first line's description is cut to 55 characters, and a name
    // alone would glue the lines after it onto the file before.
    case Reader::Wwiv:
      return EveryLineFits(Form, Text, [](std::size_t Index, std::size_t Length) {
        return Index > 0 || Length <= 55;
      });
    // Lines of at most 50 characters, 99 of them.
    case Reader::Mystic:
      return EveryLineFits(Form, Text, [](std::size_t Index, std::size_t Length) {
        return Index < 99 && Length <= 50;
      });
    // The whole entry on one line of at most 1,024 characters.
    case Reader::Maximus: return Form.DescriptionColumn + Text.size() <= 1024;
  }
  return true;
}

}  // namespace quarnel
