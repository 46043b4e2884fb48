#ifndef QUARNEL_SYSTEM_TEXT_ROW_CELLS_H
#define QUARNEL_SYSTEM_TEXT_ROW_CELLS_H

// The transcript's two passes over the cells of a row, four cells per load, each beside its plain
// form.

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
// they are plain ASCII, to Out; how many it copied. One cell at a time: the
// reference for CopyAsciiCharacters.
inline std::size_t CopyAsciiCharactersByCells(const Cell* Cells, std::size_t Count, char* Out) {
  std::size_t Copied = 0;
  for (; Copied < Count && IsPlainAscii(Cells[Copied].Character); ++Copied)
    Out[Copied] = static_cast<char>(Cells[Copied].Character);
  return Copied;
}

// The same as CopyAsciiCharactersByCells, four cells per load and store.
inline std::size_t CopyAsciiCharacters(const Cell* Cells, std::size_t Count, char* Out) {
  std::size_t Copied = 0;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t EachLane = 0x0001000100010001ull;
    constexpr std::uint64_t Bit8 = EachLane << 8;
    while (Count - Copied >= 4) {
      const std::uint64_t Four =
          row_cells_detail::LoadFourCells(Cells + Copied) & 0x00FF00FF00FF00FFull;
      // In a 16-bit lane, C + 0xE0 reaches bit 8 exactly when C >= 32, and
      // C + 0x81 exactly when C >= 127.
      if (((Four + 0xE0 * EachLane) & Bit8) != Bit8 || ((Four + 0x81 * EachLane) & Bit8) != 0)
        break;
      std::uint64_t Packed = (Four | (Four >> 8)) & 0x0000FFFF0000FFFFull;
      const auto Bytes = static_cast<std::uint32_t>(Packed | (Packed >> 16));
      std::memcpy(Out + Copied, &Bytes, sizeof Bytes);
      Copied += 4;
    }
  }
  return Copied + CopyAsciiCharactersByCells(Cells + Copied, Count - Copied, Out + Copied);
}

}  // namespace quarnel

#endif
