#include "conversion/conversion_run.h"

#include <array>

namespace quarnel {
namespace {

constexpr std::array<std::string_view, 6> ReservedNames = {
    "FILES.BBS", "FILESBBS.ERR", "FILES.FIX", "INDEX.HTM", "INDEX.HTML", "DESCRIPT.ION",
};

void UpperCaseAsciiLetters(std::string& Text) {
  for (char& C : Text)
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 32);
}

}  // namespace

void ConversionRun::RecordLoop() {
  while (RecordLoopPass()) {
  }
}

bool ConversionRun::RecordLoopPass() {
  Location.Set(Location::LoopHead);
  CheckBreak();
  if (Reader_->AtEnd()) return false;
  Reader_->ReadLine(InputLine);
  if (InputLine.empty() || InputLine == " ") {
    ++Totals.RecordsSkipped;
    return true;
  }
  if (InputLine.front() == ' ') {
    ReportInvalidLine();
    return true;
  }
  const std::size_t FirstSpace = InputLine.find(' ');
  const std::size_t NameLength = FirstSpace == std::string::npos ? InputLine.size() : FirstSpace;
  FileName.assign(InputLine, 0, NameLength);
  UpperCaseAsciiLetters(FileName);
  if (IsReservedName()) {
    ++Totals.RecordsSkipped;
    return true;
  }
  CheckBreak();
  ProbeOpen();
  CheckBreak();
  With_.Screen.PrintText(FileName);
  With_.Screen.PrintLine(" Validated.");
  if (NameLength == InputLine.size()) {
    WriteNameLine();
    return true;
  }
  PendingText = InputLine;
  ContinuationIndent = {};
  WriteListingEntry();
  return true;
}

bool ConversionRun::IsReservedName() const {
  for (std::string_view Reserved : ReservedNames)
    if (FileName == Reserved) return true;
  return false;
}

void ConversionRun::ProbeOpen() {
  Location.Set(Location::ProbeOpening);
  auto Probed = With_.Files.OpenForReading(FileName);
  Location.Set(Location::Listing);
  Probed->Close();
}

}  // namespace quarnel
