#ifndef QUARNEL_SYSTEM_TEXT_TEXT_PAGE_H
#define QUARNEL_SYSTEM_TEXT_TEXT_PAGE_H

// Text pages: the 25 rows of 80 cells that the console writes and the display shows.

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>

namespace quarnel {

inline constexpr int ScreenRows = 25;
inline constexpr int ScreenColumns = 80;

// One character cell: a code page 437 character and its colour (0-31, the
// background is always black).
struct Cell {
  std::uint8_t Character = ' ';
  std::uint8_t Colour = 7;
  friend bool operator==(const Cell&, const Cell&) = default;
};

using CellRow = std::array<Cell, ScreenColumns>;

// A text page of 25 rows of 80 cells. Rows are kept behind an index table, so
// scrolling a band of rows moves 25 small numbers instead of the cells.
class TextPage {
 public:
  TextPage() { std::iota(Order_.begin(), Order_.end(), std::uint8_t{0}); }

  // Row is 1-25, column 1-80.
  CellRow& Row(int Row) { return Rows_[Order_[static_cast<unsigned>(Row - 1)]]; }
  const CellRow& Row(int Row) const { return Rows_[Order_[static_cast<unsigned>(Row - 1)]]; }
  Cell& At(int Row, int Column) { return this->Row(Row)[static_cast<unsigned>(Column - 1)]; }
  const Cell& At(int Row, int Column) const {
    return this->Row(Row)[static_cast<unsigned>(Column - 1)];
  }

  // Moves rows Top+1..Bottom up by one and fills row Bottom with Blank; row Top is lost.
  void ScrollUp(int Top, int Bottom, Cell Blank) {
    const auto First = Order_.begin() + (Top - 1);
    const std::uint8_t Lost = *First;
    std::copy(First + 1, Order_.begin() + Bottom, First);
    Order_[static_cast<unsigned>(Bottom - 1)] = Lost;
    Row(Bottom).fill(Blank);
  }

  // Whether every cell is still the blank cell a page starts with.
  bool IsBlank() const {
    return std::all_of(Rows_.begin(), Rows_.end(), [](const CellRow& Cells) {
      return std::all_of(Cells.begin(), Cells.end(), [](const Cell& C) { return C == Cell{}; });
    });
  }

  // Copies every cell, so that this page shows exactly what Source shows.
  void CopyFrom(const TextPage& Source) {
    for (int R = 1; R <= ScreenRows; ++R) Row(R) = Source.Row(R);
  }

 private:
  std::array<CellRow, ScreenRows> Rows_{};
  std::array<std::uint8_t, ScreenRows> Order_{};
};

}  // namespace quarnel

#endif
