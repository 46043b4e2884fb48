#ifndef QUARNEL_CONVERSION_ERROR_LIST_H
#define QUARNEL_CONVERSION_ERROR_LIST_H

// The error list: entries of FILESBBS.ERR for missing files and invalid
// lines, and their count.

#include <cstdint>
#include <string>
#include <string_view>

#include "system/file_system.h"

namespace quarnel {

class ErrorList {
 public:
  explicit ErrorList(OutputFile& FilesBbsErr) : FilesBbsErr_(FilesBbsErr) {}

  // "NAME.EXT not found", then counts it.
  void ReportNotFound(std::string& FileName);
  // The line, then "^ invalid data" below it, then counts it.
  void ReportInvalidLine(std::string_view InputLine, std::string& FileName);
  // The name in double quotes and " has a space in its name", then counts it.
  void ReportSpaceInName(std::string_view Name, std::string& FileName);
  // "NAME cannot be read by READER", then counts it: a file that the reader
  // the listing is written for could not import whole, left out of it.
  void ReportUnreadable(std::string_view Name, std::string_view ReaderTitle, std::string& FileName);
  // One more entry; FileName is done with.
  void CountError(std::string& FileName);

  std::uint64_t ErrorCount() const { return ErrorCount_; }

 private:
  OutputFile& FilesBbsErr_;
  std::uint64_t ErrorCount_ = 0;
};

}  // namespace quarnel

#endif
