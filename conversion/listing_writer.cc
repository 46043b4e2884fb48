#include "conversion/conversion_run.h"
#include "conversion/text_file_line.h"

namespace quarnel {
namespace {

constexpr std::size_t LineLimit = 45;
constexpr std::string_view ThirteenSpaces = "             ";

}  // namespace

void ConversionRun::WriteLine(std::string_view Indent, std::string_view Body) {
  WriteTextFileLine(*FilesBbs_, Indent, Body);
  ++Totals.RecordsWritten;
}

void ConversionRun::WriteNameLine() {
  Location.Set(Location::Listing);  // called only from steps of that stretch
  if (!FileName.empty()) WriteLine({}, FileName);
  FileName.clear();
}

void ConversionRun::WriteTextLine() {
  Location.Set(Location::Listing);  // called only from steps of that stretch
  if (!PendingText.empty()) WriteLine(ContinuationIndent, PendingText);
  PendingText = {};
  ContinuationIndent = ThirteenSpaces;
}

// Adding the words of the text one by one to a line of at most 45
// characters (the space after a word counted) stops at the last space within
// the first 45 characters, so each line ends right there; Tail is what is
// not yet placed. A first word of 45 characters or more is cut after 45, and
// a Tail with no space left is the last word, written whole however long.
void ConversionRun::WriteListingEntry() {
  Location.Set(Location::Listing);  // called only from steps of that stretch
  std::string_view Tail = PendingText;
  while (Tail.size() > LineLimit) {
    const std::size_t FirstSpace = Tail.find(' ');
    if (FirstSpace == std::string_view::npos) break;
    const std::size_t Head =
        FirstSpace >= LineLimit ? LineLimit : Tail.rfind(' ', LineLimit - 1) + 1;
    PendingText = Tail.substr(0, Head);
    WriteTextLine();
    Tail.remove_prefix(Head);
  }
  PendingText = Tail;
  WriteTextLine();
}

}  // namespace quarnel
