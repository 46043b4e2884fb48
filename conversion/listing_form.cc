#include "conversion/listing_form.h"

#include <algorithm>

#include "conversion/blanks.h"

namespace quarnel {
namespace {

bool IsScriptBlank(unsigned char Byte) {
  return Byte == ' ' || (Byte >= 0x09 && Byte <= 0x0D) || Byte == 0xA0;
}

bool IsWordByte(unsigned char Byte) {
  return (Byte >= 'a' && Byte <= 'z') || (Byte >= 'A' && Byte <= 'Z') ||
         (Byte >= '0' && Byte <= '9') || Byte == '_';
}

// The import's pattern takes blanks, a |, blanks and the text, its first
// part of signs being as long as it can: a | followed by a blank in the
// signs the text begins with would be taken for the marker.
bool BarMayLead(std::string_view Text) {
  if (IsScriptBlank(static_cast<unsigned char>(Text.front()))) return false;
  for (std::size_t At = 0; At < Text.size(); ++At) {
    const auto Byte = static_cast<unsigned char>(Text[At]);
    if (IsWordByte(Byte)) return true;
    if (Byte == '|' && At + 1 < Text.size() &&
        IsScriptBlank(static_cast<unsigned char>(Text[At + 1])))
      return false;
  }
  return true;
}

}  // namespace

ListingForm FormOf(FormLayout Layout, bool LongNames) {
  switch (Layout) {
    case FormLayout::Bar:
      return {13, {}, "            |", static_cast<std::size_t>(-1), LineStart::AnyWord};
    // The description offset is the same for every line: past the longest
    // name the reader takes (12 bytes, 64 in the long-name mode). A name
    // alone keeps a space after it, else its extension would be read as
    // its description; a first text of more than 58 characters the
    // reader would wrap again.
    case FormLayout::Pipe:
      return {LongNames ? 65u : 13u, " ", "           | ", 58, LineStart::NoScriptBlankNorBar};
    // 21 spaces at least after a name of 12 bytes, so that no description
    // (one that begins with a date or a number, say) matches the reader's
    // dated layouts; a name alone is followed by two, which the reader's
    // layout of this form matches without making an entry of it.
    case FormLayout::OneLine:
      return {33, "  ", {}, static_cast<std::size_t>(-1), LineStart::AnyWord};
    case FormLayout::Indented:
      return {
          13, {}, "             ", static_cast<std::size_t>(-1), LineStart::NoBlankNorQuoteMark};
  }
  return {};
}

bool MayStartLine(std::string_view Text, LineStart Rule) {
  const char First = Text.front();
  switch (Rule) {
    case LineStart::AnyWord: return First != ' ';
    case LineStart::NoScriptBlankNorBar: return BarMayLead(Text);
    case LineStart::NoBlankNorQuoteMark: return First != ' ' && First != '\t' && First != '>';
  }
  return true;
}

// The break is searched backwards from the limit, as a line is usually
// broken at its last space; only a rest that may not start a line sends the
// search further back, and then forwards past the limit.
std::size_t NextFormBodyLength(std::string_view Tail, std::size_t Limit, LineStart Rule) {
  constexpr std::size_t None = std::string_view::npos;
  if (Tail.size() <= Limit) return Tail.size();
  for (std::size_t Space = Tail.rfind(' ', Limit); Space != None;) {
    const std::size_t Break = Space + 1 < Tail.size() && Tail[Space + 1] != ' '
                                  ? Space + 1
                                  : Tail.find_first_not_of(' ', Space);
    if (Break == None) return Tail.size();
    if (MayStartLine(Tail.substr(Break), Rule)) return Break;
    const std::size_t LastOfLine = Tail.find_last_not_of(' ', Space);
    if (LastOfLine == None) break;
    Space = Tail.rfind(' ', LastOfLine);
  }
  for (std::size_t Space = Tail.find(' ', Limit + 1); Space != None;) {
    const std::size_t Break = Tail.find_first_not_of(' ', Space);
    if (Break == None) return Tail.size();
    if (MayStartLine(Tail.substr(Break), Rule)) return Break;
    Space = Tail.find(' ', Break);
  }
  return Tail.size();
}

std::string_view JoinDescription(std::string_view Description, std::string& Buffer) {
  if (Description.find('\n') == std::string_view::npos) return WithoutBlanksAround(Description);
  Buffer.clear();
  while (!Description.empty()) {
    const std::size_t End = std::min(Description.find('\n'), Description.size());
    const std::string_view Line = WithoutBlanksAround(Description.substr(0, End));
    Description.remove_prefix(std::min(End + 1, Description.size()));
    if (Line.empty()) continue;
    if (!Buffer.empty()) Buffer += ' ';
    Buffer += Line;
  }
  return Buffer;
}

}  // namespace quarnel
