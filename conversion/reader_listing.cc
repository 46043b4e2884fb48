#include "conversion/reader_listing.h"

namespace quarnel {

void ReaderListing::Take(Reader Asked, bool LongNames) {
  Asked_ = Asked;
  LongNames_ = LongNames;
  if (Asked_ != Reader::None) Form_ = FormOf(RulesOf(Asked_).Layout, LongNames);
}

std::optional<std::string_view> ReaderListing::EntryText(std::string_view Name,
                                                         std::string_view Description,
                                                         std::uint64_t LinesBefore) {
  const std::string_view Joined = JoinDescription(Description, Joined_);
  std::string_view Text = Joined;
  if (LongNames_ && RulesOf(Asked_).Cp437) Text = Transcoder_.InCp437(Joined);
  if (!ReaderTakesName(Asked_, Name) || !ReaderKeepsText(Asked_, Form_, Name, Text, LinesBefore))
    return std::nullopt;
  if (Text.data() != Joined.data()) CharactersReplaced_ += Transcoder_.LastReplaced();
  return Text;
}

}  // namespace quarnel
