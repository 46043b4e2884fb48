#ifndef QUARNEL_SYSTEM_TEXT_ROW_CELLS_H
#define QUARNEL_SYSTEM_TEXT_ROW_CELLS_H

// The transcript's two passes over the cells of a row: its width without
// the blank tail, and the copy of a run of plain ASCII characters.

#include <cstddef>
#include <cstdint>

#include "system/text/text_page.h"

namespace quarnel {

// Whether a cell shows as a plain space: its character is 0 or 32.
inline bool ShowsBlank(const Cell& C) { return C.Character == ' ' || C.Character == 0; }

// The width of Row without its trailing blank cells.
inline std::size_t RowContentWidth(const CellRow& Row) {
  std::size_t Width = Row.size();
  while (Width > 0 && ShowsBlank(Row[Width - 1])) --Width;
  return Width;
}

// Whether a character shows as the ASCII byte it is (32 to 126).
inline bool IsPlainAscii(std::uint8_t Character) { return Character >= ' ' && Character <= '~'; }

// Copies the characters of the first cells of Cells (at most Count) while
// they are plain ASCII, to Out; how many it copied.
inline std::size_t CopyAsciiCharacters(const Cell* Cells, std::size_t Count, char* Out) {
  std::size_t Copied = 0;
  for (; Copied < Count && IsPlainAscii(Cells[Copied].Character); ++Copied)
    Out[Copied] = static_cast<char>(Cells[Copied].Character);
  return Copied;
}

}  // namespace quarnel

#endif
