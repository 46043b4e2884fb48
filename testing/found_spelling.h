#ifndef QUARNEL_TESTING_FOUND_SPELLING_H
#define QUARNEL_TESTING_FOUND_SPELLING_H

// For the tests of a long-name lookup: what it finds for a name, in one string.

#include <string>
#include <string_view>
#include <vector>

#include "system/long_name_lookup.h"

namespace quarnel {

// The spelling Lookup finds for Parts, joined by /; "-" when it finds nothing.
inline std::string FoundSpelling(LongNameLookup& Lookup,
                                 const std::vector<std::string_view>& Parts) {
  std::vector<std::string> Spelling;
  if (!Lookup.FindFile(Parts, Spelling)) return "-";
  std::string Joined;
  for (const std::string& Part : Spelling) (Joined += Joined.empty() ? "" : "/") += Part;
  return Joined;
}

}  // namespace quarnel

#endif
