#ifndef QUARNEL_CONVERSION_READER_RULES_H
#define QUARNEL_CONVERSION_READER_RULES_H

// What each BBS package's import of FILES.BBS takes: the layout it reads
// whole, the code page it decodes, the names it can match with the disk and
// the descriptions it keeps whole.

#include <cstdint>
#include <string_view>

#include "conversion/listing_form.h"
#include "conversion/reader_switch.h"

namespace quarnel {

struct ReaderRules {
  // As the README and the error list name the reader.
  std::string_view Title;
  FormLayout Layout;
  // The reader decodes code page 437: a UTF-8 description of the long-name
  // mode is turned into it.
  bool Cp437;
};

// The rules of Asked, which is not Reader::None.
const ReaderRules& RulesOf(Reader Asked);

// Whether Asked finds a file by Name, as its directory spells it (parts
// parted by '/'): the bytes, the length, the shape and the letter case
// its import takes.
bool ReaderTakesName(Reader Asked, std::string_view Name);

// Whether Asked keeps Text (JoinDescription's, in the bytes to be listed)
// whole when it is written beside Name in Form after LinesBefore lines of
// the listing.
bool ReaderKeepsText(Reader Asked, const ListingForm& Form, std::string_view Name,
                     std::string_view Text, std::uint64_t LinesBefore);

}  // namespace quarnel

#endif
