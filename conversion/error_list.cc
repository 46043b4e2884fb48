#include "conversion/conversion_run.h"

#include "conversion/numeric_print_form.h"

namespace quarnel {
namespace {

constexpr std::string_view LineEnd = "\r\n";
constexpr std::size_t LongestText = 32767;

// The numeric print form of a total, which the program holds in single
// precision.
std::string TotalText(std::uint64_t Total) { return NumericPrintForm(static_cast<float>(Total)); }

}  // namespace

void ConversionRun::ReportNotFound() {
  LocationScope Scope(Location, Location::Listing);
  constexpr std::string_view NotFound = " not found";
  if (FileName.size() + NotFound.size() > LongestText) Raise(FailureCode::IllegalFunctionCall);
  FilesBbsErr_->Write(FileName);
  FilesBbsErr_->Write(NotFound);
  FilesBbsErr_->Write(LineEnd);
  CountError();
}

void ConversionRun::CountError() {
  Location.Set(Location::Listing);  // called only from steps of that stretch
  ++Totals.ErrorCount;
  FileName.clear();
}

void ConversionRun::ReportInvalidLine() {
  LocationScope Scope(Location, Location::Listing);
  FilesBbsErr_->Write(InputLine);
  FilesBbsErr_->Write(LineEnd);
  FilesBbsErr_->Write("^ invalid data");
  FilesBbsErr_->Write(LineEnd);
  CountError();
}

void ConversionRun::Summary() {
  Console& Screen = With_.Screen;
  Screen.SetColour(3);
  Screen.PrintLine("===");
  Screen.PrintText("Total Records processed = ");
  Screen.PrintText(TotalText(Totals.RecordsWritten));
  Screen.PrintEmptyLine();
  Screen.SetColour(2);
  Screen.PrintText("Records skipped = ");
  Screen.PrintText(TotalText(Totals.RecordsSkipped));
  Screen.PrintEmptyLine();
  Screen.SetColour(5);
  Screen.PrintText("Errors (see FILESBBS.ERR) = ");
  Screen.PrintText(TotalText(Totals.ErrorCount));
  Screen.PrintEmptyLine();
  const float EndTime = Clock.ReadClock();
  Screen.SetColour(11);
  Screen.PrintText("Elapsed Runtime = ");
  Screen.PrintText(NumericPrintForm(Clock.Elapsed(EndTime)));
  Screen.PrintLine(" seconds.");
}

}  // namespace quarnel
