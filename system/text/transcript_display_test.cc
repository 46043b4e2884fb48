#include "system/text/transcript_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "system/text/cp437.h"
#include "testing/transcript_file_fixture.h"

namespace quarnel {
namespace {

// A transcript written to a temporary file, read back whole.
class TranscriptDisplayTest : public ::testing::Test, protected TranscriptFile {};

TEST_F(TranscriptDisplayTest, EveryCharacterShowsAsItsGlyphAtAnyPlaceInTheRow) {
  std::string Expected;
  for (int Code = 1; Code < 256; ++Code) {
    for (std::size_t Place = 0; Place < 8; ++Place) {
      CellRow Row;
      std::fill(Row.begin(), Row.begin() + 12, Cell{'a', 7});
      Row[Place].Character = static_cast<std::uint8_t>(Code);
      Screen.RowLeft(Row);
      Expected += std::string(Place, 'a') +
                  std::string(Cp437Utf8(static_cast<std::uint8_t>(Code))) +
                  std::string(11 - Place, 'a') + "\n";
    }
  }
  EXPECT_EQ(Written(), Expected);
}

// Lines are composed in the buffer's free room when the longest line of
// their width fits there, and through a line of their own otherwise: in a
// small buffer both ways meet at every fill level, and the lines come out
// the same and in order.
TEST_F(TranscriptDisplayTest, LinesComeOutTheSameWhetherComposedInTheBufferOrBesideIt) {
  std::string Expected;
  {
    OutputBuffer Small(File_.Descriptor(), 100);
    TranscriptDisplay Narrow(Small);
    for (std::size_t Width = 1; Width <= ScreenColumns; Width += 3) {
      for (std::uint8_t Odd : {std::uint8_t{'z'}, std::uint8_t{0xDB}}) {
        CellRow Row;
        for (std::size_t At = 0; At < Width; ++At)
          Row[At].Character = static_cast<std::uint8_t>('a' + At % 26);
        Row[Width / 2].Character = Odd;
        Narrow.RowLeft(Row);
        std::string Line;
        for (std::size_t At = 0; At < Width; ++At) Line += Cp437Utf8(Row[At].Character);
        Expected += Line + "\n";
      }
    }
  }
  EXPECT_EQ(File_.Content(), Expected);
}

// Nobody reads the null device: neither a row left nor the last one is
// written, while what others write through the buffer still is.
TEST_F(TranscriptDisplayTest, ADisplayThatNobodyReadsComposesNoRow) {
  TranscriptDisplay Unread(Out, true);
  CellRow Row;
  std::fill(Row.begin(), Row.end(), Cell{'a', 7});
  Unread.RowLeft(Row);
  TextPage Page;
  Page.Row(1) = Row;
  Out.Write("report\n");
  Unread.Finish(Page, 1);
  EXPECT_EQ(File_.Content(), "report\n");
}

}  // namespace
}  // namespace quarnel
