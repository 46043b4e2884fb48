#ifndef QUARNEL_CONVERSION_READER_LISTING_H
#define QUARNEL_CONVERSION_READER_LISTING_H

// The listing written for one BBS package's import: its form, and each
// entry's text as that reader takes it, or none when it cannot take it
// whole.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "conversion/cp437_transcoder.h"
#include "conversion/listing_form.h"
#include "conversion/reader_rules.h"
#include "conversion/reader_switch.h"

namespace quarnel {

class ReaderListing {
 public:
  // Asked: the reader, or Reader::None when the listing is the program's own.
  void Take(Reader Asked, bool LongNames);
  bool Asked() const { return Asked_ != Reader::None; }
  // As the README and the error list name the reader.
  std::string_view Title() const { return RulesOf(Asked_).Title; }
  const ListingForm& Form() const { return Form_; }

  // The text beside Name (as its directory spells it, parts parted by '/')
  // of the entry whose description is Description (its lines parted by
  // LFs), after LinesBefore lines of the listing: joined, and in code page
  // 437 for a reader that decodes it when the long-name mode's text is
  // UTF-8. Nothing when the reader cannot take the name or the text whole.
  // Views Description or a buffer of its own, until the next call.
  std::optional<std::string_view> EntryText(std::string_view Name, std::string_view Description,
                                            std::uint64_t LinesBefore);
  // How many characters of the texts given became '?', having no code in
  // the reader's code page.
  std::uint64_t CharactersReplaced() const { return CharactersReplaced_; }

 private:
  Reader Asked_ = Reader::None;
  bool LongNames_ = false;
  ListingForm Form_;
  std::string Joined_;
  Cp437Transcoder Transcoder_;
  std::uint64_t CharactersReplaced_ = 0;
};

}  // namespace quarnel

#endif
