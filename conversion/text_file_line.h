#ifndef QUARNEL_CONVERSION_TEXT_FILE_LINE_H
#define QUARNEL_CONVERSION_TEXT_FILE_LINE_H

// One line of an output text file, written whole with its CR LF.

#include <string_view>

#include "system/failure.h"
#include "system/file_system.h"

namespace quarnel {

// The longest text the program holds.
inline constexpr std::size_t LongestText = 32767;

// Writes Front followed by Back as one line of a text file, then CR LF. The
// line is never broken, cut or padded; a join of more than LongestText
// characters raises failure 5 before anything is written. Inline, as it runs
// for every line of both outputs.
inline void WriteTextFileLine(OutputFile& File, std::string_view Front,
                              std::string_view Back = {}) {
  if (Front.size() + Back.size() > LongestText) Raise(FailureCode::IllegalFunctionCall);
  File.WriteLine(Front, Back);
}

}  // namespace quarnel

#endif
