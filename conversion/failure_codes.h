#ifndef QUARNEL_CONVERSION_FAILURE_CODES_H
#define QUARNEL_CONVERSION_FAILURE_CODES_H

// The texts of the failure codes, the line of the plain failure report, and
// the line on standard error that tells a sysop what failed and where.

#include <cstddef>
#include <cstdint>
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

// What a failure means to a sysop, in a few plain words ("disk full", "a
// name that is not an 8.3 name"); code 5 by where it was raised, since it
// stands for a line too long, a text too long and a console refusal alike.
std::string_view FailureCause(FailureCode Code, int LocationNumber);

// Where the run was when a failure was raised, as its line on standard error
// names it: a line of DESCRIPT.ION (0: none), and then the name that line
// gave as the list wrote it, or else what the run was doing with it or,
// without a line, what it was doing at all ("opening DESCRIPT.ION").
struct FailurePlace {
  std::uint64_t LineNumber = 0;
  std::string_view Listed;
  std::string_view Doing;
};

// The line on standard error, formed in place as the plain report's is:
// quarnel: failure 64 (a name that is not an 8.3 name) at line 12 of
// DESCRIPT.ION: "verylongname.text", and a line end. The listed name is cut
// at ListedShown bytes ("..." after the quote), and its control bytes are
// written as escapes, so that no byte of a list reaches a terminal as a
// control sequence.
struct FailureNoticeLine {
  static constexpr std::size_t ListedShown = 200;
  char Bytes[512];
  std::size_t Size;
  std::string_view View() const { return {Bytes, Size}; }
};
FailureNoticeLine FailureNotice(FailureCode Code, int LocationNumber, const FailurePlace& Place);

}  // namespace quarnel

#endif
