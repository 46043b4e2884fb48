#ifndef QUARNEL_SYSTEM_FAILURE_OF_FIXTURE_H
#define QUARNEL_SYSTEM_FAILURE_OF_FIXTURE_H

// For tests: the failure code a step raises, caught and handed back.

#include <optional>

#include "system/failure.h"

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

}  // namespace quarnel

#endif
