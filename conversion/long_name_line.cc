#include "conversion/long_name_line.h"

#include <algorithm>

#include "conversion/blanks.h"

namespace quarnel {
namespace {

// An object rather than a function, so that the searches inline it.
constexpr auto Blank = [](char Byte) { return IsBlank(Byte); };

// The position of the first blank in Text, or its size when it has none.
std::size_t FirstBlank(std::string_view Text) {
  return static_cast<std::size_t>(std::find_if(Text.begin(), Text.end(), Blank) - Text.begin());
}

// The position of the first byte in Text that is no blank, or its size.
std::size_t FirstNonBlank(std::string_view Text) {
  return static_cast<std::size_t>(std::find_if_not(Text.begin(), Text.end(), Blank) - Text.begin());
}

constexpr char CtrlD = 0x04;
constexpr char LineBreak = '\n';

// After the Ctrl-D that ends a description: the mark of a description of
// many lines, as written in the list's code page or after a conversion to
// UTF-8 (the replacement character).
bool MarksManyLines(std::string_view AfterCtrlD) {
  return AfterCtrlD.starts_with('\xC2') || AfterCtrlD.starts_with("\xEF\xBF\xBD");
}

}  // namespace

void LongNameLine::TakeApart(std::string_view Line) {
  Name_ = {};
  Description_ = {};
  if (Line.empty() || Line == " ") {
    What_ = Kind::Skipped;
    return;
  }
  std::string_view Rest;
  if (IsBlank(Line.front()) || !TakeName(Line, Rest)) {
    What_ = Kind::Invalid;
    return;
  }
  // Only a quoted name can hold a space.
  if (Line.front() == '"' && Name_.find(' ') != std::string_view::npos) {
    What_ = Kind::SpaceInName;
    return;
  }
  What_ = Kind::Named;
  TakeDescription(Rest);
}

bool LongNameLine::TakeName(std::string_view Line, std::string_view& Rest) {
  if (Line.front() != '"') {
    const std::size_t End = FirstBlank(Line);
    Name_ = Line.substr(0, End);
    Rest = Line.substr(End);
    return true;
  }
  const std::size_t Closing = Line.find('"', 1);
  if (Closing == std::string_view::npos) return false;
  Name_ = Line.substr(1, Closing - 1);
  Rest = Line.substr(Closing + 1);
  return Rest.empty() || IsBlank(Rest.front());
}

void LongNameLine::TakeDescription(std::string_view Rest) {
  Rest.remove_prefix(FirstNonBlank(Rest));
  const std::size_t End = std::min(Rest.find(CtrlD), Rest.size());
  const std::string_view Text = Rest.substr(0, End);
  if (End == Rest.size() || !MarksManyLines(Rest.substr(End + 1))) {
    Description_ = WithoutTrailingBlanks(Text);
    return;
  }
  // \n breaks the line and \\ is one backslash; any other backslash stays.
  Unescaped_.clear();
  for (std::size_t At = 0; At < Text.size(); ++At) {
    const bool Escape = Text[At] == '\\' && At + 1 < Text.size();
    if (Escape && Text[At + 1] == 'n') {
      Unescaped_ += LineBreak;
      ++At;
    } else if (Escape && Text[At + 1] == '\\') {
      Unescaped_ += '\\';
      ++At;
    } else {
      Unescaped_ += Text[At];
    }
  }
  Lines_.clear();
  std::string_view Lines = Unescaped_;
  while (true) {
    const std::size_t Break = std::min(Lines.find(LineBreak), Lines.size());
    AddDescriptionLine(Lines.substr(0, Break));
    if (Break == Lines.size()) break;
    Lines.remove_prefix(Break + 1);
  }
  Description_ = Lines_;
}

void LongNameLine::AddDescriptionLine(std::string_view Line) {
  Line = WithoutTrailingBlanks(Line);
  if (Line.empty()) return;
  if (!Lines_.empty()) Lines_ += LineBreak;
  Lines_ += Line;
}

}  // namespace quarnel
