#include "conversion/listing_writer.h"

#include <algorithm>

#include "conversion/text_file_line.h"

namespace quarnel {
namespace {

constexpr std::string_view ThirteenSpaces = "             ";
// Beside a long name, the first line keeps room for this much description.
constexpr std::size_t DescriptionBesideLongName = 33;

// Enough spaces to pad any name to its form's description column.
constexpr std::string_view FormPadding =
    "                                                                  ";
static_assert(FormPadding.size() > 65);

std::string_view WithoutTrailingSpaces(std::string_view Text) {
  return Text.substr(0, Text.find_last_not_of(' ') + 1);
}

}  // namespace

// Adding the words of the text one by one to a line of at most Limit
// characters (the space after a word counted) stops at the last space within
// the first Limit characters, so the line ends right there. Without one, the
// first word fills the line, unless it is the last word.
std::size_t NextBodyLength(std::string_view Tail, std::size_t Limit) {
  if (Tail.size() <= Limit) return Tail.size();
  const std::size_t LastSpace = Tail.rfind(' ', Limit - 1);
  if (LastSpace != std::string_view::npos) return LastSpace + 1;
  return Tail.find(' ', Limit) == std::string_view::npos ? Tail.size() : Limit;
}

void ListingWriter::WriteLine(std::string_view Indent, std::string_view Body) {
  WriteTextFileLine(FilesBbs_, Indent, Body);
  ++RecordsWritten_;
}

void ListingWriter::WriteNameLine(std::string& FileName) {
  if (!FileName.empty()) WriteLine({}, FileName);
  FileName.clear();
}

void ListingWriter::WriteTextLine() {
  if (!PendingText.empty()) WriteLine(ContinuationIndent, PendingText);
  PendingText = {};
  ContinuationIndent = ThirteenSpaces;
}

void ListingWriter::WriteListingEntry(std::string_view Line) {
  ContinuationIndent = {};
  WriteWrapped(Line, ListingLineLimit);
}

void ListingWriter::WriteWrapped(std::string_view Text, std::size_t FirstLimit) {
  std::size_t Limit = FirstLimit;
  do {
    const std::size_t Length = NextBodyLength(Text, Limit);
    PendingText = Text.substr(0, Length);
    Text.remove_prefix(Length);
    WriteTextLine();
    Limit = ListingLineLimit;
  } while (!Text.empty());
}

void ListingWriter::WriteLongNameEntry(std::string_view Name, std::string_view Description) {
  if (Description.empty()) {
    WriteLine({}, Name);
    return;
  }
  const std::size_t FirstBreak = std::min(Description.find('\n'), Description.size());
  EntryText_.assign(Name);
  (EntryText_ += ' ') += Description.substr(0, FirstBreak);
  ContinuationIndent = {};
  WriteWrapped(EntryText_, std::max(ListingLineLimit, Name.size() + DescriptionBesideLongName));
  Description.remove_prefix(FirstBreak);
  while (!Description.empty()) {
    Description.remove_prefix(1);  // the LF
    const std::size_t Break = std::min(Description.find('\n'), Description.size());
    WriteWrapped(Description.substr(0, Break), ListingLineLimit);
    Description.remove_prefix(Break);
  }
}

// The name goes out ahead of its line's padding and text, which spares
// putting the three together for every entry.
void ListingWriter::WriteFormEntry(const ListingForm& Form, std::string_view Name,
                                   std::string_view Text) {
  FilesBbs_.Write(Name);
  if (Text.empty()) {
    WriteLine(Form.AfterLoneName, {});
    return;
  }
  const std::string_view Padding = FormPadding.substr(
      0, Form.DescriptionColumn - std::min(Form.DescriptionColumn, Name.size() + 1) + 1);
  if (Form.ContinuationPrefix.empty()) {
    WriteLine(Padding, Text);
    return;
  }
  std::size_t Length = NextFormBodyLength(Text, ListingLineLimit, Form.Starts);
  if (Length > Form.FirstTextMost && MayStartLine(Text, Form.Starts)) {
    WriteLine(Form.AfterLoneName, {});
    Length = 0;
  } else {
    WriteLine(Padding, WithoutTrailingSpaces(Text.substr(0, Length)));
  }
  Text.remove_prefix(Length);
  while (!Text.empty()) {
    Length = NextFormBodyLength(Text, ListingLineLimit, Form.Starts);
    WriteLine(Form.ContinuationPrefix, WithoutTrailingSpaces(Text.substr(0, Length)));
    Text.remove_prefix(Length);
  }
}

}  // namespace quarnel
