#ifndef QUARNEL_TESTING_FAILURE_OF_FIXTURE_H
#define QUARNEL_TESTING_FAILURE_OF_FIXTURE_H

// For tests: the failure code a step raises, caught and handed back.

#include <optional>
#include <string_view>

#include "system/failure.h"
#include "system/file_system.h"

namespace quarnel {

// The code of the failure that Run raises, or nothing when it raises none.
template <typename Step>
std::optional<FailureCode> FailureOf(Step&& Run) {
  try {
    Run();
    return std::nullopt;
  } catch (const Failure& Raised) {
    return Raised.Code();
  }
}

// What probing Name gives, a missing file taken as 53: the outcome that
// opening it for reading has.
inline std::optional<FailureCode> ProbeOutcome(FileSystem& Files, std::string_view Name) {
  return FailureOf([&] {
    if (!Files.ProbeIfPresent(Name)) Raise(FailureCode::FileNotFound);
  });
}

}  // namespace quarnel

#endif
