/*
 * Prints the three counts and the elapsed time, setting a colour before each figure. Counts become
 * float before they are formatted, so they are exact up to 16,777,216; 16,777,217 would already be
 * rounded to that value.
 */
#include "conversion/summary.h"

#include "console/numeric_print_form.h"

namespace quarnel {
namespace {

// The numeric print form of a total, which the program holds in single
// precision.
std::string TotalText(std::uint64_t Total) { return NumericPrintForm(static_cast<float>(Total)); }

}  // namespace

void ShowSummary(Console& Screen, const RunTotals& Totals, float ElapsedSeconds) {
  Screen.SetColour(3);
  Screen.PrintLine("===");
  Screen.PrintText("Total Records processed = ");
  // Counts lines written to FILES.BBS; skipped lines have their own figure below.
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
  Screen.SetColour(11);
  Screen.PrintText("Elapsed Runtime = ");
  Screen.PrintText(NumericPrintForm(ElapsedSeconds));
  Screen.PrintLine(" seconds.");
}

}  // namespace quarnel
