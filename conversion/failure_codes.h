#ifndef QUARNEL_CONVERSION_FAILURE_CODES_H
#define QUARNEL_CONVERSION_FAILURE_CODES_H

// The texts of the failure codes, and the line of the plain failure report.

#include <cstddef>
#include <string_view>

#include "system/failure.h"

namespace quarnel {

// The text the plain failure report shows for a code; "Unprintable error"
// for a code without one.
std::string_view FailureText(FailureCode Code);

// The line of the plain failure report, formed in place: it needs no memory
// beyond itself, so that it can be made even when memory has run out.
struct PlainReportLine {
  char Bytes[128];
  std::size_t Size;
  std::string_view View() const { return {Bytes, Size}; }
};
// The report of Code raised in stretch LocationNumber, between line ends; its
// address shows the stretch and the code, so that a report names the step.
PlainReportLine PlainFailureReportLine(FailureCode Code, int LocationNumber);

}  // namespace quarnel

#endif
