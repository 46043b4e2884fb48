#ifndef QUARNEL_CONVERSION_LONG_NAME_PATH_H
#define QUARNEL_CONVERSION_LONG_NAME_PATH_H

// A long name as a path beneath the area: its parts resolved, and the name
// the listing gives it once the directories have spelt them.

#include <string>
#include <string_view>
#include <vector>

namespace quarnel {

// The parts of Name beneath the area: / and \ both part it, empty and "."
// parts are left out and ".." takes back the part before it. False, Parts
// then undefined, for a name that cannot name a file beneath the area: empty,
// holding a byte below 32, beginning with / or \, with a colon second (a
// drive), climbing above the area, or naming the area itself. Parts view Name.
bool ResolveLongName(std::string_view Name, std::vector<std::string_view>& Parts);

// The name the listing gives a file that Name found, Parts being Name's
// resolved parts (ResolveLongName) and Spelling holding each as its
// directory spells it: Name with each part so spelt and its separators
// kept (KeepSeparators, as on Windows), or, when Name has empty, "." or ".."
// parts or the separators are not kept, the spelt parts joined by /. It
// views Spelling's one part when Name is that part, else Into, where it is
// put together.
std::string_view SpeltLongName(std::string_view Name, const std::vector<std::string_view>& Parts,
                               const std::vector<std::string>& Spelling, bool KeepSeparators,
                               std::string& Into);

}  // namespace quarnel

#endif
