#ifndef QUARNEL_TESTING_READER_MODELS_H
#define QUARNEL_TESTING_READER_MODELS_H

// Models of how each BBS package's import reads FILES.BBS, written from what
// their import code is known to do, for testing the listing forms: listing
// bytes in, the entries the reader would store out.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel {

struct ReadEntry {
  std::string Name;  // as the reader would look it up
  std::string Text;  // the description's lines joined by one blank
};
using ReadEntries = std::vector<ReadEntry>;

// The file list's patterns; with a description offset (not 0) a file
// line's description is the trimmed text from that offset on.
ReadEntries ReadAsSynchronet(std::string_view Listing, std::size_t DescriptionOffset);
// The first of five layouts that one of the first ten lines matches; only
// lines of that layout make entries, a line without a description none.
ReadEntries ReadAsEnigma(std::string_view Listing);
// The first token names the file; lines that begin with a blank, a TAB or
// '>' continue it, those marks stripped.
ReadEntries ReadAsHtick(std::string_view Listing);
// Indented lines continue the file, their blanks and one '|' stripped; the
// first line's text cut to 55; a name alone makes no entry; names lower-cased.
ReadEntries ReadAsWwiv(std::string_view Listing);
// Column 1 blank: text from column 14 continues the file, lines of at most
// 50 characters, 99 of them.
ReadEntries ReadAsMystic(std::string_view Listing);
// Blanks and '|' or '+' continue the file, joined with one space, 1,024 in
// all; lines beginning with a blank, '-' or a byte above 126 are no file
// lines; names upper-cased.
ReadEntries ReadAsMaximus(std::string_view Listing);

// The words of Text, parted by spaces and TABs: what a reader that joins
// lines with a blank must give back.
std::vector<std::string> WordsOf(std::string_view Text);

}  // namespace quarnel

#endif
