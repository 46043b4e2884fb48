#include "conversion/listing_writer.h"

#include "conversion/text_file_line.h"

namespace quarnel {
namespace {

constexpr std::size_t LineLimit = 45;
constexpr std::string_view ThirteenSpaces = "             ";

}  // namespace

// Adding the words of the text one by one to a line of at most 45
// characters (the space after a word counted) stops at the last space within
// the first 45 characters, so the line ends right there.
std::size_t NextBodyLength(std::string_view Tail) {
  if (Tail.size() <= LineLimit) return Tail.size();
  const std::size_t FirstSpace = Tail.find(' ');
  if (FirstSpace == std::string_view::npos) return Tail.size();
  if (FirstSpace >= LineLimit) return LineLimit;
  return Tail.rfind(' ', LineLimit - 1) + 1;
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
  std::string_view Tail = Line;
  do {
    const std::size_t Length = NextBodyLength(Tail);
    PendingText = Tail.substr(0, Length);
    Tail.remove_prefix(Length);
    WriteTextLine();
  } while (!Tail.empty());
}

}  // namespace quarnel
