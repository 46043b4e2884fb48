#ifndef QUARNEL_CONVERSION_READER_SWITCH_H
#define QUARNEL_CONVERSION_READER_SWITCH_H

// The word of the command-line tail that asks for the listing in the form
// that one BBS package's import reads whole: --for=NAME or /FOR:NAME.

#include <string>
#include <string_view>

namespace quarnel {

// The readers a listing can be written for; None is the program's own form.
enum class Reader { None, Synchronet, Enigma, Htick, Wwiv, Mystic, Maximus };

struct ReaderRequest {
  Reader Asked = Reader::None;
  // Empty unless the tail asks for no known reader, or for two: then the
  // usage error to show, ending with a line end.
  std::string Problem;
};

// The reader a word of Tail asks for (words are parted by spaces and TABs):
// --for=NAME or /FOR:NAME, the letter case of NAME and of /FOR: ignored.
ReaderRequest ReaderAskedFor(std::string_view Tail);

// The names --for takes, parted by ", ".
std::string_view ReaderNames();

}  // namespace quarnel

#endif
