#ifndef QUARNEL_CONVERSION_LISTING_WRITER_H
#define QUARNEL_CONVERSION_LISTING_WRITER_H

// The listing writer: lines of FILES.BBS, a name alone or a described line
// wrapped at 45 characters onto continuation lines indented by 13 spaces.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "conversion/listing_form.h"
#include "system/file_system.h"

namespace quarnel {

// The width of a listing line's body.
inline constexpr std::size_t ListingLineLimit = 45;

// The length of the next listing line's body taken from the front of Tail,
// the text not yet placed: up to the last space within the first Limit
// characters, Limit when the first word is longer, the whole Tail when it
// fits or has no space left (its last word, written whole however long).
// Limit is at least 1.
std::size_t NextBodyLength(std::string_view Tail, std::size_t Limit = ListingLineLimit);

// Writes the listing to FILES.BBS and counts its lines.
class ListingWriter {
 public:
  explicit ListingWriter(OutputFile& FilesBbs) : FilesBbs_(FilesBbs) {}

  // Writes FileName as a line of its own, unless it is empty, and empties it.
  void WriteNameLine(std::string& FileName);
  // Writes Line, a name and its description, wrapped onto as many lines as
  // it takes. A line too long for its indent raises 5 before it is written.
  void WriteListingEntry(std::string_view Line);
  // The entry of a long name: Name alone when Description is empty, else
  // Name, a space and the description's first line, wrapped with room for
  // max(45, Name + 33) characters on the first line; each further line of
  // the description (they are parted by LFs) starts a continuation line of
  // its own and is wrapped at 45.
  void WriteLongNameEntry(std::string_view Name, std::string_view Description);

  // The entry of a file in the form a reader imports (conversion/listing_form.h):
  // Name as the directory spells it, Text its description on one line
  // (JoinDescription), never a word split.
  void WriteFormEntry(const ListingForm& Form, std::string_view Name, std::string_view Text);

  std::uint64_t RecordsWritten() const { return RecordsWritten_; }

 private:
  // Writes ContinuationIndent and PendingText as one line, unless PendingText
  // is empty; then empties PendingText and sets the indent of a continuation.
  void WriteTextLine();
  void WriteLine(std::string_view Indent, std::string_view Body);
  // Writes Text wrapped, its first line at most FirstLimit characters.
  void WriteWrapped(std::string_view Text, std::size_t FirstLimit);

  // The body of the next listing line: a part of the line being written.
  std::string_view PendingText;
  // Empty for the first line of a listing entry, 13 spaces for the others.
  std::string_view ContinuationIndent;

  OutputFile& FilesBbs_;
  std::uint64_t RecordsWritten_ = 0;
  std::string EntryText_;
};

}  // namespace quarnel

#endif
