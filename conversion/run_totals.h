#ifndef QUARNEL_CONVERSION_RUN_TOTALS_H
#define QUARNEL_CONVERSION_RUN_TOTALS_H

// The totals of a run, which the summary shows.

#include <cstdint>

namespace quarnel {

// Counted exactly; only the summary rounds them to single precision.
struct RunTotals {
  std::uint64_t RecordsWritten = 0;  // lines written to FILES.BBS
  std::uint64_t RecordsSkipped = 0;  // lines of DESCRIPT.ION skipped
  std::uint64_t ErrorCount = 0;      // entries written to FILESBBS.ERR
};

}  // namespace quarnel

#endif
