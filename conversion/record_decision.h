#ifndef QUARNEL_CONVERSION_RECORD_DECISION_H
#define QUARNEL_CONVERSION_RECORD_DECISION_H

// What the record loop does with a line of DESCRIPT.ION, decided from the
// line alone.

#include <cstddef>
#include <string_view>

namespace quarnel {

struct RecordDecision {
  enum class Kind {
    Skipped,   // empty, a single space, or a reserved name
    Invalid,   // begins with a space: no name
    FileName,  // the first NameLength bytes name a file to probe
  };
  Kind What;
  std::size_t NameLength = 0;

  // Whether text follows the name (the line is written wrapped, not as a name).
  bool Described(std::string_view Line) const { return NameLength < Line.size(); }
};

RecordDecision DecideRecord(std::string_view Line);

// Whether Name, in any letter case, is one of the program's own files or
// another listing's, which a list never names.
bool IsReservedName(std::string_view Name);

// Name with a-z turned into A-Z, other bytes as they are.
void UpperCaseName(std::string_view Name, std::string& Into);

}  // namespace quarnel

#endif
