/*
 * Checks the joined length before writing: 32,767 characters pass, 32,768 raise.
 */
#include "conversion/text_file_line.h"

#include "system/failure.h"

namespace quarnel {

void WriteTextFileLine(OutputFile& File, std::string_view Front, std::string_view Back) {
  if (Front.size() + Back.size() > LongestText) Raise(FailureCode::IllegalFunctionCall);
  File.WriteLine(Front, Back);
}

}  // namespace quarnel
