#include "system/text/row_cells.h"

#include <gtest/gtest.h>

#include <random>

namespace quarnel {
namespace {

// Rows of characters drawn from those at the edges of the question (blank
// or not), in every colour, with tails of every length: the quick pass
// gives what the plain one gives.
TEST(RowCellsTest, TheQuickPassGivesWhatThePlainOneGives) {
  const std::uint8_t Characters[] = {0,   1,   31,   ' ',  '!',  'a', '~',
                                     127, 128, 0xA0, 0xDF, 0xE0, 0xFF};
  std::mt19937 Random(7);
  for (int Round = 0; Round < 20000; ++Round) {
    CellRow Row{};
    const std::size_t Filled = Random() % (ScreenColumns + 1);
    const bool Mostly = Random() % 2 == 0;  // mostly ASCII, as the records are
    for (std::size_t At = 0; At < ScreenColumns; ++At) {
      const std::uint8_t Drawn = Characters[Random() % std::size(Characters)];
      const std::uint8_t Character = At >= Filled                  ? (Random() % 4 == 0 ? 0 : ' ')
                                     : Mostly && Random() % 8 != 0 ? 'a'
                                                                   : Drawn;
      Row[At] = Cell{Character, static_cast<std::uint8_t>(Random())};
    }
    ASSERT_EQ(RowContentWidth(Row), RowContentWidthByCells(Row)) << Round;
  }
}

}  // namespace
}  // namespace quarnel
