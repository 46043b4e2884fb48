/*
 * Takes DESCRIPT.ION one line per pass and decides whether that line is blank, invalid, reserved,
 * without its file, a bare name or a full listing entry. InputLine, FileName and Totals are
 * members, so the steps share them instead of passing them along. A pass answers RecordLoopHead to
 * ask for the next line; any other answer leaves the loop and goes back to the caller.
 */
#include "conversion/conversion_run.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace quarnel {
namespace {

constexpr std::array<std::string_view, 6> ReservedNames = {
    "FILES.BBS", "FILESBBS.ERR", "FILES.FIX", "INDEX.HTM", "INDEX.HTML", "DESCRIPT.ION",
};

char UpperCaseAsciiLetter(char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 32) : C; }

}  // namespace

ConversionRun::Continuation ConversionRun::RecordLoop() {
  Continuation Next;
  while ((Next = RecordLoopPass()) == Continuation::RecordLoopHead) {
  }
  return Next;
}

ConversionRun::Continuation ConversionRun::RecordLoopPass() {
  Location.Set(Location::LoopHead);
  CheckBreak();
  if (Reader_->AtEnd()) return Continuation::WindUp;
  Reader_->ReadLine(InputLine);
  // Comes before the look at front(), which needs a character to be there. Exactly one space
  // counts as blank; two spaces are reported as invalid below.
  if (InputLine.empty() || InputLine == " ") {
    ++Totals.RecordsSkipped;
    return Continuation::RecordLoopHead;
  }
  if (InputLine.front() == ' ') {
    ReportInvalidLine();
    return Continuation::RecordLoopHead;
  }
  const std::size_t FirstSpace = InputLine.find(' ');
  // "A.ZIP Tools" gives 5. "A.ZIP" has no space, so the length is the whole line's, which later
  // selects WriteNameLine.
  const std::size_t NameLength = FirstSpace == std::string::npos ? InputLine.size() : FirstSpace;
  FileName.resize(NameLength);
  std::transform(InputLine.begin(), InputLine.begin() + static_cast<std::ptrdiff_t>(NameLength),
                 FileName.begin(), UpperCaseAsciiLetter);
  if (IsReservedName()) {
    ++Totals.RecordsSkipped;
    return Continuation::RecordLoopHead;
  }
  CheckBreak();
  // A missing file takes the failure route that its code 53 would, without
  // the cost of throwing it for every such line.
  if (!ProbeOpen()) return FailureHandler(Failure(FailureCode::FileNotFound));
  CheckBreak();
  With_.Screen.PrintText(FileName);
  With_.Screen.PrintLine(" Validated.");
  if (NameLength == InputLine.size()) {
    WriteNameLine();
    return Continuation::RecordLoopHead;
  }
  PendingText = InputLine;
  ContinuationIndent = {};
  WriteListingEntry();
  return Continuation::RecordLoopHead;
}

bool ConversionRun::IsReservedName() const {
  for (std::string_view Reserved : ReservedNames)
    if (FileName == Reserved) return true;
  return false;
}

bool ConversionRun::ProbeOpen() {
  Location.Set(Location::ProbeOpening);
  if (!With_.Files.ProbeIfPresent(FileName)) return false;
  Location.Set(Location::Listing);  // past the probe, whose closing cannot fail
  return true;
}

}  // namespace quarnel
