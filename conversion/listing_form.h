#ifndef QUARNEL_CONVERSION_LISTING_FORM_H
#define QUARNEL_CONVERSION_LISTING_FORM_H

// The layouts of FILES.BBS that a BBS package's import reads whole: where a
// description begins beside its name, how its further lines are marked, and
// which text may begin such a line without the import eating part of it.

#include <cstddef>
#include <string>
#include <string_view>

namespace quarnel {

// The layouts; each reader gets one (conversion/reader_rules.h).
enum class FormLayout {
  Bar,       // "NAME.EXT     text", then "            |text"
  Pipe,      // "NAME.EXT     text", then "           | text"
  OneLine,   // the whole description on the name's line, at column 34
  Indented,  // "NAME.EXT     text", then 13 spaces and "text"
};

// What a continuation line's text may not begin with, as the import would
// strip it.
enum class LineStart {
  AnyWord,
  // A blank of a script's \s (TAB to CR, space, 0xA0), or a run of signs
  // holding a | followed by one: eaten with the | marker.
  NoScriptBlankNorBar,
  // A blank, a TAB or '>': stripped as the continuation's marks.
  NoBlankNorQuoteMark,
};

struct ListingForm {
  // Where the description begins on the name's line, counted from 0: the
  // name is padded with spaces to it, and a longer name takes one space.
  std::size_t DescriptionColumn = 13;
  // What a name without a description is followed by.
  std::string_view AfterLoneName;
  // Put before each continuation line's text; empty: one line per file.
  std::string_view ContinuationPrefix;
  // A first line's text longer than this starts on a continuation line.
  std::size_t FirstTextMost = static_cast<std::size_t>(-1);
  LineStart Starts = LineStart::AnyWord;
};

// The form of Layout; in the long-name mode names are longer.
ListingForm FormOf(FormLayout Layout, bool LongNames);

// Whether Text (not empty) may begin a continuation line under Rule.
bool MayStartLine(std::string_view Text, LineStart Rule);

// The length of the next line's text taken from Tail (no leading space):
// the most whole words that fit in Limit characters and leave a rest that
// may start a line; when none do, the fewest that do, however long; the
// whole Tail when it fits or no break leaves such a rest. Each break lies
// after a run of spaces, which stays with the line taken.
std::size_t NextFormBodyLength(std::string_view Tail, std::size_t Limit, LineStart Rule);

// The text a form lists for Description, whose lines are parted by LFs:
// each line without its leading and trailing spaces and TABs, the lines
// joined by one space, as the readers join them. Views Description when it
// is one line, else Buffer, which holds the joined lines.
std::string_view JoinDescription(std::string_view Description, std::string& Buffer);

}  // namespace quarnel

#endif
