#include "conversion/text_file_line.h"

#include "system/failure.h"

namespace quarnel {

void WriteTextFileLine(OutputFile& File, std::string_view Front, std::string_view Back) {
  if (Front.size() + Back.size() > LongestText) Raise(FailureCode::IllegalFunctionCall);
  File.Write(Front);
  if (!Back.empty()) File.Write(Back);
  File.Write("\r\n");
}

}  // namespace quarnel
