#ifndef QUARNEL_CONVERSION_SUMMARY_H
#define QUARNEL_CONVERSION_SUMMARY_H

// The summary at the wind-up: the totals of the run and its elapsed time.

#include "console/console.h"
#include "conversion/run_totals.h"

namespace quarnel {

void ShowSummary(Console& Screen, const RunTotals& Totals, float ElapsedSeconds);

}  // namespace quarnel

#endif
