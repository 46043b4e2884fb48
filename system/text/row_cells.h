#ifndef QUARNEL_SYSTEM_TEXT_ROW_CELLS_H
#define QUARNEL_SYSTEM_TEXT_ROW_CELLS_H

// The transcript's two passes over the cells of a row: the width without
// the blank tail, found sixteen cells a step beside its plain form, and the
// copy of a run of plain ASCII characters.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "system/text/text_page.h"

namespace quarnel {

// Whether a cell shows as a plain space: its character is 0 or 32.
inline bool ShowsBlank(const Cell& C) { return C.Character == ' ' || C.Character == 0; }

// The width of Row without its trailing blank cells, one cell at a time:
// the reference for RowContentWidth.
inline std::size_t RowContentWidthByCells(const CellRow& Row) {
  std::size_t Width = Row.size();
  while (Width > 0 && ShowsBlank(Row[Width - 1])) --Width;
  return Width;
}

namespace row_cells_detail {

inline std::uint64_t LoadFourCells(const Cell* Cells) {
  static_assert(sizeof(Cell) == 2 && offsetof(Cell, Character) == 0);
  std::uint64_t Word;
  std::memcpy(&Word, static_cast<const void*>(Cells), sizeof Word);
  return Word;
}

// The character bytes' lanes of four loaded cells.
inline constexpr std::uint64_t CharacterLanes =
    std::endian::native == std::endian::little ? 0x00FF00FF00FF00FFull : 0xFF00FF00FF00FF00ull;

// The bits of a cell's character other than 32: none is set in a cell that
// shows blank.
inline constexpr std::uint64_t NotBlankBits = CharacterLanes & ~(CharacterLanes / 0xFF * 0x20);

// Four cells all show blank when their characters have no bit but 32 set.
inline bool FourShowBlank(const Cell* Cells) { return (LoadFourCells(Cells) & NotBlankBits) == 0; }

// Sixteen cells all show blank: the same over four loads at once.
inline bool SixteenShowBlank(const Cell* Cells) {
  const std::uint64_t Any = LoadFourCells(Cells) | LoadFourCells(Cells + 4) |
                            LoadFourCells(Cells + 8) | LoadFourCells(Cells + 12);
  return (Any & NotBlankBits) == 0;
}

}  // namespace row_cells_detail

// The same as RowContentWidthByCells, sixteen and then eight cells a step
// over the blank tail that most rows of the transcript have.
inline std::size_t RowContentWidth(const CellRow& Row) {
  using row_cells_detail::FourShowBlank;
  using row_cells_detail::SixteenShowBlank;
  static_assert(ScreenColumns % 16 == 0);
  std::size_t Width = Row.size();
  while (Width > 0 && SixteenShowBlank(&Row[Width - 16])) Width -= 16;
  if (Width > 0 && FourShowBlank(&Row[Width - 8]) && FourShowBlank(&Row[Width - 4])) Width -= 8;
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
