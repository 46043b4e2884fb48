/*
 * Writes each entry to the error file first and counts it afterwards through CountError, so an
 * entry whose writing throws is not counted. The caller's FileName comes back empty from each
 * report.
 */
#include "conversion/error_list.h"

#include "conversion/text_file_line.h"

namespace quarnel {

void ErrorList::ReportNotFound(std::string& FileName) {
  WriteTextFileLine(FilesBbsErr_, FileName, " not found");
  CountError(FileName);
}

void ErrorList::ReportInvalidLine(std::string_view InputLine, std::string& FileName) {
  WriteTextFileLine(FilesBbsErr_, InputLine);
  WriteTextFileLine(FilesBbsErr_, "^ invalid data");
  CountError(FileName);
}

void ErrorList::ReportSpaceInName(std::string_view Name, std::string& FileName) {
  // FileName doubles as the buffer for the entry, so Name must not be a view into it: the
  // assignment would overwrite it before it is appended.
  FileName.assign("\"").append(Name) += '"';
  WriteTextFileLine(FilesBbsErr_, FileName, " has a space in its name");
  CountError(FileName);
}

void ErrorList::ReportUnreadable(std::string_view Name, std::string_view ReaderTitle,
                                 std::string& FileName) {
  FileName.assign(Name).append(" cannot be read by ").append(ReaderTitle);
  WriteTextFileLine(FilesBbsErr_, FileName);
  CountError(FileName);
}

void ErrorList::CountError(std::string& FileName) {
  ++ErrorCount_;
  FileName.clear();
}

}  // namespace quarnel
