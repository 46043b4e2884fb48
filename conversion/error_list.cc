#include "conversion/conversion_run.h"

#include "conversion/numeric_print_form.h"
#include "conversion/text_file_line.h"

namespace quarnel {
namespace {

// The numeric print form of a total, which the program holds in single
// precision.
std::string TotalText(std::uint64_t Total) { return NumericPrintForm(static_cast<float>(Total)); }

}  // namespace

void ConversionRun::ReportNotFound() {
  LocationScope Scope(Location, Location::Listing);
  WriteTextFileLine(*FilesBbsErr_, FileName, " not found");
  CountError();
}

void ConversionRun::CountError() {
  Location.Set(Location::Listing);  // called only from steps of that stretch
  ++Totals.ErrorCount;
  FileName.clear();
}

void ConversionRun::ReportInvalidLine() {
  LocationScope Scope(Location, Location::Listing);
  WriteTextFileLine(*FilesBbsErr_, InputLine);
  WriteTextFileLine(*FilesBbsErr_, "^ invalid data");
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
