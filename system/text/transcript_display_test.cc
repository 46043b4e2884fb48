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
