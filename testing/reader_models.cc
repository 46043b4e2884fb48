/*
 * Turns listing bytes into name and description entries under the differing rules of six readers.
 * Each reader takes its lines from LinesOf, opens an entry at a line it accepts as a file line
 * and, except in ReadAsEnigma, adds later lines to the newest entry. The readers keep nothing
 * between calls but compiled patterns, so they can be called in any order. WordsOf stands apart
 * and breaks a text into words, so that texts can be compared whatever their blanks.
 */
#include "testing/reader_models.h"

#include <algorithm>
#include <regex>

namespace quarnel {
namespace {

// The lines of Listing, each without the CRs at its end.
std::vector<std::string> LinesOf(std::string_view Listing) {
  std::vector<std::string> Lines;
  while (!Listing.empty()) {
    // Without a further LF, find gives npos, which min turns into the rest of the text. A final LF
    // adds no empty line: "A\n\nB\n" gives "A", "" and "B".
    const std::size_t End = std::min(Listing.find('\n'), Listing.size());
    std::string Line(Listing.substr(0, End));
    while (!Line.empty() && Line.back() == '\r') Line.pop_back();
    Lines.push_back(Line);
    Listing.remove_prefix(std::min(End + 1, Listing.size()));
  }
  return Lines;
}

std::string Trimmed(const std::string& Text, std::string_view Blanks) {
  const std::size_t First = Text.find_first_not_of(Blanks);
  // A text of blanks alone has to leave here, as substr would throw on npos.
  if (First == std::string::npos) return {};
  return Text.substr(First, Text.find_last_not_of(Blanks) - First + 1);
}

// A script's trim and \s over bytes: TAB to CR, space and 0xA0.
constexpr std::string_view ScriptBlanks = "\t\n\v\f\r \xA0";
// The same over code page 437 decoded: 0xFF is the no-break space.
constexpr std::string_view DecodedBlanks = "\t\n\v\f\r \xFF";

// Text that comes before any entry is dropped. The blank goes in only between two non-empty parts,
// so an empty continuation changes nothing.
void Continue(ReadEntries& Entries, const std::string& Text) {
  if (Entries.empty()) return;
  std::string& Into = Entries.back().Text;
  if (!Into.empty() && !Text.empty()) Into += ' ';
  Into += Text;
}

// "A.ZIP  Some text" returns "A.ZIP" and leaves "Some text" in Rest. Rest must not be the same
// string as Line, because it is written before the token is cut.
std::string FirstToken(const std::string& Line, std::string& Rest) {
  const std::size_t End = std::min(Line.find_first_of(" \t"), Line.size());
  const std::size_t Next = std::min(Line.find_first_not_of(" \t", End), Line.size());
  Rest = Line.substr(Next);
  return Line.substr(0, End);
}

}  // namespace

ReadEntries ReadAsSynchronet(std::string_view Listing, std::size_t DescriptionOffset) {
  // Everything up to the first letter after the name is skipped, digits too: "GAME.ZIP  12345  Fun
  // game" gives "GAME.ZIP" and "Fun game".
  static const std::regex FileLine(
      "^([A-Za-z0-9_]+[A-Za-z0-9_\\-!#.]*)[^A-Za-z0-9_]+[^A-Za-z]*(.*)");
  // Tried only on lines that are no file lines. It needs something other than a letter, digit or
  // underscore before the bar and a blank after it.
  static const std::regex Continuation("[^A-Za-z0-9_]+\\|[\\s\xA0]+(.*)");
  ReadEntries Entries;
  for (const std::string& Line : LinesOf(Listing)) {
    std::smatch Match;
    if (std::regex_search(Line, Match, FileLine)) {
      std::string Text = Match[2];
      // The offset counts from 0 in the whole line, so digits the pattern would skip are kept. A
      // line no longer than the offset gets an empty description.
      if (DescriptionOffset != 0)
        Text = Trimmed(Line.size() > DescriptionOffset ? Line.substr(DescriptionOffset) : "",
                       ScriptBlanks);
      Entries.push_back({Match[1], Text});
    } else if (std::regex_search(Line, Match, Continuation)) {
      Continue(Entries, Match[1]);
    }
  }
  return Entries;
}

ReadEntries ReadAsEnigma(std::string_view Listing) {
  // \s of the decoded text is [\s\xFF] over its bytes; a byte is a character.
  static const std::vector<std::regex> Layouts = {
      std::regex("^([^ ]{1,12})[\\s\xFF]{1,11}([0-3][0-9]/[0-3][0-9]/[1789][0-9]) (.+)$"),
      std::regex("^([^\\s\xFF]{1,12})[\\s\xFF]{2,14}\\[0\\][\\s\xFF][\\s\xFF](.+)$"),
      std::regex("^([^\\s\xFF]{1,12})[\\s\xFF]+\\[00\\][\\s\xFF](.+)$"),
      std::regex("^([^ ]{1,12})[\\s\xFF]{1,20}([0-9]+)[\\s\xFF][\\s\xFF]([0-3][0-9]-[0-3][0-9]-"
                 "[1789][0-9])[\\s\xFF][\\s\xFF](.+)$"),
      std::regex("^([^ ]{1,12})[\\s\xFF]{1,11}(.+)$"),
  };
  const std::vector<std::string> Lines = LinesOf(Listing);
  // The search goes layout by layout, not line by line: an earlier layout that fits only the tenth
  // line wins over a later one that fits the first. The loosest pattern therefore has to stay
  // last.
  const auto Chosen = std::find_if(Layouts.begin(), Layouts.end(), [&Lines](const std::regex& L) {
    return std::any_of(Lines.begin(),
                       Lines.begin() + std::min<std::ptrdiff_t>(10, std::ssize(Lines)),
                       [&L](const std::string& Line) { return std::regex_search(Line, L); });
  });
  ReadEntries Entries;
  if (Chosen == Layouts.end()) return Entries;
  for (const std::string& Line : Lines) {
    std::smatch Match;
    if (!std::regex_search(Line, Match, *Chosen)) continue;
    // The description is the last group in every layout, though their group counts differ.
    // Match.size() counts the whole match too: four groups make 5, and index 4 is the description.
    const std::string Text = Trimmed(Match[Match.size() - 1], DecodedBlanks);
    if (Text.empty() || Text.starts_with("No description available") ||
        Text.starts_with("No ID File Found For This Archive File."))
      continue;
    Entries.push_back({Match[1], Text});
  }
  return Entries;
}

ReadEntries ReadAsHtick(std::string_view Listing) {
  ReadEntries Entries;
  for (const std::string& Line : LinesOf(Listing)) {
    if (Line.empty()) continue;
    if (Line.front() == ' ' || Line.front() == '\t' || Line.front() == '>') {
      // A line of marks alone starts its substr at Line.size(), giving an empty text that Continue
      // ignores.
      Continue(Entries, Trimmed(Line.substr(Line.find_first_not_of(" \t>") == std::string::npos
                                                ? Line.size()
                                                : Line.find_first_not_of(" \t>")),
                                " \t"));
      continue;
    }
    std::string Rest;
    const std::string Name = FirstToken(Line, Rest);
    // A name alone still makes an entry here, with an empty description.
    Entries.push_back({Name, Trimmed(Rest, " \t")});
  }
  return Entries;
}

ReadEntries ReadAsWwiv(std::string_view Listing) {
  ReadEntries Entries;
  for (const std::string& Line : LinesOf(Listing)) {
    if (Line.empty()) continue;
    if (Line.front() == ' ') {
      std::string Text = Line.substr(std::min(Line.find_first_not_of(' '), Line.size()));
      // Only the bar goes, not a blank after it: " | more" leaves " more", and Continue then puts
      // its own blank before that.
      if (Text.starts_with('|')) Text.erase(0, 1);
      Continue(Entries, Text);
      continue;
    }
    std::string Rest;
    std::string Name = FirstToken(Line, Rest);
    // Continuation lines below a skipped name join the entry before it.
    if (Trimmed(Rest, " ").empty()) continue;  // a name alone
    std::transform(Name.begin(), Name.end(), Name.begin(),
                   [](char Byte) { return Byte >= 'A' && Byte <= 'Z' ? char(Byte + 32) : Byte; });
    // The cut to 55 is for this line only; continuations are added at full length.
    Entries.push_back({Name, Trimmed(Rest, " ").substr(0, 55)});
  }
  return Entries;
}

ReadEntries ReadAsMystic(std::string_view Listing) {
  ReadEntries Entries;
  std::size_t LinesOfEntry = 0;
  for (const std::string& Line : LinesOf(Listing)) {
    if (Line.empty()) continue;
    if (Line.front() == ' ') {
      // A line of 13 characters or fewer adds no text but still uses up one of the 99.
      if (++LinesOfEntry <= 99) Continue(Entries, Line.size() > 13 ? Line.substr(13, 50) : "");
      continue;
    }
    std::string Rest;
    const std::string Name = FirstToken(Line, Rest);
    Entries.push_back({Name.substr(0, 70), Trimmed(Rest, " ").substr(0, 50)});
    // The file line counts as the first, which leaves room for 98 indented lines.
    LinesOfEntry = 1;
  }
  return Entries;
}

ReadEntries ReadAsMaximus(std::string_view Listing) {
  ReadEntries Entries;
  bool AfterFileLine = false;
  for (const std::string& Line : LinesOf(Listing)) {
    if (Line.empty()) continue;
    // Where char is signed, bytes from 0x80 up would be negative and miss the test against 127.
    const auto First = static_cast<unsigned char>(Line.front());
    if (First == ' ' || First == '-' || First >= 127) {
      const std::size_t Marker = Line.find_first_not_of(' ');
      // AfterFileLine guarantees an entry for back(). It is not cleared by skipped lines, so a
      // continuation may follow them.
      if (AfterFileLine && First == ' ' && Marker != std::string::npos &&
          (Line[Marker] == '|' || Line[Marker] == '+')) {
        std::string& Into = Entries.back().Text;
        // Unlike in Continue, the space is added even when either side is empty.
        Into += ' ';
        Into += Line.substr(Marker + 1);
        if (Into.size() > 1024) Into.resize(1024);
      }
      continue;
    }
    std::string Rest;
    // Rest starts after the whole token, so the characters cut from a long name are lost and do
    // not slip into the description.
    std::string Name = FirstToken(Line, Rest).substr(0, 12);
    std::transform(Name.begin(), Name.end(), Name.begin(),
                   [](char Byte) { return Byte >= 'a' && Byte <= 'z' ? char(Byte - 32) : Byte; });
    Entries.push_back({Name, Trimmed(Rest, " ")});
    AfterFileLine = true;
  }
  return Entries;
}

std::vector<std::string> WordsOf(std::string_view Text) {
  std::vector<std::string> Words;
  while (!Text.empty()) {
    const std::size_t Begin = std::min(Text.find_first_not_of(" \t"), Text.size());
    Text.remove_prefix(Begin);
    const std::size_t End = std::min(Text.find_first_of(" \t"), Text.size());
    // End is 0 when only blanks were left, so trailing blanks make no empty word.
    if (End > 0) Words.emplace_back(Text.substr(0, End));
    Text.remove_prefix(End);
  }
  return Words;
}

}  // namespace quarnel
