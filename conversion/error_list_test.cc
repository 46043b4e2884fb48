/*
 * Checks the bytes ErrorList writes to a fake output file, the count it keeps and that FileName
 * comes back empty.
 */
#include "conversion/error_list.h"

#include <gtest/gtest.h>

#include <string>

#include "system/failure.h"
#include "testing/fake_output_file.h"

namespace quarnel {
namespace {

TEST(ErrorList, WritesEachEntryAndCountsIt) {
  FakeOutputFile FilesBbsErr;
  ErrorList Errors(FilesBbsErr);
  std::string FileName = "MISSING.ZIP";
  Errors.ReportNotFound(FileName);
  EXPECT_TRUE(FileName.empty());
  FileName = "LEFT.OVR";
  Errors.ReportInvalidLine("  indented line", FileName);
  EXPECT_TRUE(FileName.empty());
  EXPECT_EQ(FilesBbsErr.Written, "MISSING.ZIP not found\r\n  indented line\r\n^ invalid data\r\n");
  EXPECT_EQ(Errors.ErrorCount(), 2u);
}

TEST(ErrorList, AnInvalidLineOfTheLongestLengthIsWrittenWhole) {
  FakeOutputFile FilesBbsErr;
  ErrorList Errors(FilesBbsErr);
  std::string FileName;
  // One blank and 32765 letters make 32766 characters, one fewer than the line that ends a run
  // with error 5.
  const std::string Line = " " + std::string(32765, 'x');
  Errors.ReportInvalidLine(Line, FileName);
  EXPECT_EQ(FilesBbsErr.Written, Line + "\r\n^ invalid data\r\n");
}

}  // namespace
}  // namespace quarnel
