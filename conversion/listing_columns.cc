#include "conversion/listing_columns.h"

#include "system/text/column_width.h"

namespace quarnel {

std::size_t NextBodyLengthInColumns(std::string_view Tail, std::size_t Limit) {
  // No character takes more columns than bytes.
  if (Tail.size() <= Limit) return Tail.size();
  std::size_t Columns = 0;
  std::size_t AfterLastSpace = 0;  // 0: no space within the limit yet
  std::size_t Fitting = 0;         // bytes of the characters within the limit
  std::size_t At = 0;
  while (At < Tail.size()) {
    const Utf8Character Front = FrontCharacter({Tail.data() + At, Tail.size() - At});
    const int Width = ColumnsOf(Front.CodePoint);
    Columns += static_cast<std::size_t>(Width);
    // A mark (no column) goes where the character before it went; the first
    // character goes on the line however wide.
    if (Width > 0 && At > 0 && Columns > Limit) break;
    At += Front.Size;
    Fitting = At;
    if (Front.CodePoint == ' ') AfterLastSpace = At;
  }
  if (At == Tail.size()) return Tail.size();
  if (AfterLastSpace > 0) return AfterLastSpace;
  if (Tail.find(' ', At) == std::string_view::npos) return Tail.size();
  return Fitting;
}

}  // namespace quarnel
