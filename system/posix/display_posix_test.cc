// The terminal display's drawing: the cells it sends, their colours, and
// how often it sends them.

#include "system/posix/display_posix.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "testing/posix/terminal_screen_fixture.h"

namespace quarnel {
namespace {

// The zero interval makes every Changed due, so silence here can only come from the page being
// blank, not from a frame held back. Finish stays silent too, since there is no drawn frame to
// take leave of.
TEST_F(TerminalDisplayTest, NothingIsSentWhileThePageIsStillBlank) {
  auto Screen = Open(std::chrono::nanoseconds(0));
  ASSERT_NE(Screen, nullptr);
  const TextPage Blank;
  Screen->Changed(Blank);
  Screen->Refresh(Blank);
  EXPECT_EQ(Tty.Take(), "");
  Screen->Finish(Blank, 1);
  EXPECT_EQ(Tty.Take(), "");
}

// One differing cell is enough to start drawing, and then all 2000 cells must go out, because what
// the terminal showed before is unknown.
TEST_F(TerminalDisplayTest, FirstFrameDrawsTheWholePageAndHidesTheCursor) {
  auto Screen = Open();
  ASSERT_NE(Screen, nullptr);
  TextPage Page;
  Page.At(1, 1) = Cell{176, 11};  // one cell differs from a blank page
  Screen->Changed(Page);
  const std::string First = Tty.Take();
  ScreenModel Model(25, 80, true);
  Model.Feed(First);
  ExpectShows(Model, Page, 25, 80);
  EXPECT_FALSE(Model.CursorVisible());
  for (int Row = 0; Row < 25; ++Row) {
    // A cell that was never sent could pass for a blank one, so each place must also have been
    // written.
    for (int Column = 0; Column < 80; ++Column) ASSERT_TRUE(Model.Written(Row, Column));
  }
}

TEST_F(TerminalDisplayTest, LaterFramesSendOnlyTheChangedCells) {
  auto Screen = Open();
  ASSERT_NE(Screen, nullptr);
  TextPage Page = EveryCharacterPage();
  Screen->Refresh(Page);
  const std::string Full = Tty.Take();
  ScreenModel Model(25, 80, true);
  Model.Feed(Full);

  // Moving there with ESC[12;40H takes 8 bytes, a colour such as ESC[93m takes 5 and the glyph 1:
  // about 14 bytes, well under the bound of 30.
  Page.At(12, 40) = Cell{'X', 14};
  Screen->Refresh(Page);
  const std::string One = Tty.Take();
  EXPECT_LT(One.size(), 30u);
  EXPECT_LT(One.size() * 50, Full.size());
  // The second frame holds only differences, so it must be fed to the model that already took the
  // first one.
  Model.Feed(One);
  ExpectShows(Model, Page, 25, 80);

  // Nothing changed, nothing sent.
  Screen->Refresh(Page);
  EXPECT_EQ(Tty.Take(), "");
}

// One model takes all 200 frames, so a cell wrongly skipped in one round still shows as a
// difference in that round's comparison. The fixed seed keeps the generator's sequence the same
// from run to run.
TEST_F(TerminalDisplayTest, ManyRandomChangesKeepTheScreenEqualToThePage) {
  auto Screen = Open();
  ASSERT_NE(Screen, nullptr);
  TextPage Page = FilledPage('.', 7);
  ScreenModel Model(25, 80, true);
  std::mt19937 Random(437);
  for (int Round = 0; Round < 200; ++Round) {
    const int Changes = static_cast<int>(Random() % 40);
    // Rows come out as 1 to 25, columns as 1 to 80, characters as 0 to 255 and colours as 0 to 31,
    // the upper 16 of which blink. A round may also change nothing.
    for (int K = 0; K < Changes; ++K) {
      Page.At(static_cast<int>(Random() % 25) + 1, static_cast<int>(Random() % 80) + 1) =
          Cell{static_cast<std::uint8_t>(Random() % 256), static_cast<std::uint8_t>(Random() % 32)};
    }
    // Scrolling after the single changes alters many cells at once, so long runs and scattered
    // cells meet in one frame.
    if (Round % 10 == 0) Page.ScrollUp(3, 23, Cell{' ', 3});
    Screen->Refresh(Page);
    Model.Feed(Tty.Take());
    ExpectShows(Model, Page, 25, 80);
    // A failed expectation in the helper does not end this test, and later rounds would only
    // repeat the same difference.
    if (HasFailure()) return;
  }
}

TEST_F(TerminalDisplayTest, NoByteOfACellReachesTheTerminalAsAControlCode) {
  for (const bool Utf8 : {true, false}) {
    Pty Own;
    auto Screen = TerminalDisplay::Open(Own.Terminal(), {std::chrono::hours(1), Utf8});
    ASSERT_NE(Screen, nullptr);
    const TextPage Page = EveryCharacterPage();
    Screen->Refresh(Page);
    Screen->Finish(Page, 25);
    const std::string Sent = Own.Take();
    // The model takes ESC only as the start of a known sequence and flags
    // every other control byte, C1 codes and broken UTF-8.
    ScreenModel Model(25, 80, Utf8);
    Model.Feed(Sent);
    ExpectShows(Model, Page, 25, 80, Utf8);
    for (std::size_t I = 0; I < Sent.size(); ++I) {
      const auto Byte = static_cast<unsigned char>(Sent[I]);
      if (Byte == 0x1B) {
        // If ESC were the last byte, Sent[I + 1] would be the string's terminating null, which
        // fails the check without reading past the end.
        ASSERT_TRUE(Sent[I + 1] == '[' || Sent[I + 1] == '(') << "at " << I;
      } else if (!Utf8) {
        // CR and LF are let through because they move the cursor; Finish, for one, ends with a
        // line feed on a terminal of 25 rows. In UTF-8 mode the bytes from 0x80 up are left to the
        // model.
        ASSERT_TRUE(Byte == '\r' || Byte == '\n' || (Byte >= 0x20 && Byte < 0x7F)) << "at " << I;
      }
    }
  }
}

// The page's colours have blue as bit 1 and red as bit 4, the terminal's the other way round, so 1
// becomes 4 and 3 becomes 6. Adding 8 makes a colour bright and adding 16 makes it blink: 30 is 16
// + 8 + 6, which gives 3 + 8 = 11, blinking. With eight colours, 11 gives 6 in bold instead of 14.
TEST_F(TerminalDisplayTest, PaletteColoursBecomeTheTerminalsColours) {
  struct Case {
    const char* Term;
    int Colour;
    int Foreground;
    bool Bold;
    bool Blink;
  };
  const Case Cases[] = {
      {"xterm-256color", 0, 0, false, false},
      {"xterm-256color", 1, 4, false, false},
      {"xterm-256color", 2, 2, false, false},
      {"xterm-256color", 3, 6, false, false},
      {"xterm-256color", 4, 1, false, false},
      {"xterm-256color", 5, 5, false, false},
      {"xterm-256color", 6, 3, false, false},
      {"xterm-256color", 7, 7, false, false},
      {"xterm-256color", 8, 8, false, false},
      {"xterm-256color", 9, 12, false, false},
      {"xterm-256color", 11, 14, false, false},
      {"xterm-256color", 12, 9, false, false},
      {"xterm-256color", 14, 11, false, false},
      {"xterm-256color", 15, 15, false, false},
      {"xterm-256color", 20, 1, false, true},
      {"xterm-256color", 30, 11, false, true},
      // Eight colours: the bright ones are bold.
      {"xterm", 4, 1, false, false},
      {"xterm", 11, 6, true, false},
      {"xterm", 14, 3, true, false},
      {"xterm", 7, 7, false, false},
      {"xterm", 31, 7, true, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.Term) + " colour " + std::to_string(C.Colour));
    // TERM has to be set before Open, which reads the terminal's description once.
    ScopedEnvironment Terminal("TERM", C.Term);
    Pty Own;
    auto Screen = TerminalDisplay::Open(Own.Terminal(), {std::chrono::hours(1), true});
    ASSERT_NE(Screen, nullptr);
    // A bright cell before and after, so that leaving bold is seen too.
    TextPage Page;
    Page.At(1, 1) = Cell{'a', 15};
    Page.At(1, 2) = Cell{'b', static_cast<std::uint8_t>(C.Colour)};
    // Colour 2 is neither bright nor blinking, so bold or blink left on by the middle cell would
    // show here.
    Page.At(1, 3) = Cell{'c', 2};
    Screen->Refresh(Page);
    ScreenModel Model(25, 80, true);
    Model.Feed(Own.Take());
    ASSERT_TRUE(Model.Faults().empty()) << Model.Faults().front();
    // The model counts from 0 and the page from 1, so this is the page's cell (1, 2).
    const ScreenModel::Place& Got = Model.At(0, 1);
    EXPECT_EQ(Got.Glyph, U'b');
    EXPECT_EQ(Got.Foreground, C.Foreground);
    EXPECT_EQ(Got.Background, 0);
    EXPECT_EQ(Got.Bold, C.Bold);
    EXPECT_EQ(Got.Blink, C.Blink);
    EXPECT_EQ(Model.At(0, 2).Foreground, 2);
    EXPECT_FALSE(Model.At(0, 2).Bold);
    EXPECT_FALSE(Model.At(0, 2).Blink);
  }
}

TEST_F(TerminalDisplayTest, AColourIsSentOnlyWhenItChanges) {
  auto Screen = Open();
  ASSERT_NE(Screen, nullptr);
  // 1999 cells share colour 4 and only the last has 14, so each colour sequence may appear once: 4
  // maps to red, ESC[31m, and 14 to bright yellow, ESC[93m.
  TextPage Page = FilledPage('x', 4);
  Page.At(25, 80) = Cell{'y', 14};
  Screen->Refresh(Page);
  const std::string Sent = Tty.Take();
  auto Count = [&](const std::string& What) {
    std::size_t N = 0;
    for (std::size_t At = Sent.find(What); At != std::string::npos; At = Sent.find(What, At + 1))
      ++N;
    return N;
  };
  EXPECT_EQ(Count("\033[31m"), 1u);
  EXPECT_EQ(Count("\033[93m"), 1u);
}

// With an interval of an hour no second frame falls due during the test, so whatever is sent after
// the first one comes from Refresh or from a bell.
TEST_F(TerminalDisplayTest, ChangedHoldsFramesBackButRefreshAndBellsDoNot) {
  auto Held = Open(std::chrono::hours(1));
  ASSERT_NE(Held, nullptr);
  TextPage Page;
  Page.At(5, 1) = Cell{'A', 4};
  Held->Changed(Page);  // the first frame is not held back
  ScreenModel Model(25, 80, true);
  Model.Feed(Tty.Take());
  ExpectShows(Model, Page, 25, 80);

  Page.At(5, 2) = Cell{'B', 4};
  Held->Changed(Page);
  EXPECT_EQ(Tty.Take(), "");
  Held->Refresh(Page);
  Model.Feed(Tty.Take());
  ExpectShows(Model, Page, 25, 80);

  // A bell waits for the screen to be up to date, then goes with it.
  Page.At(5, 3) = Cell{'C', 4};
  Held->Changed(Page);
  // Bell is given no page, so with a change still held back it can only be noted; the next Changed
  // brings the page and draws despite the interval.
  Held->Bell();
  EXPECT_EQ(Tty.Take(), "");
  Held->Changed(Page);
  const std::string WithBell = Tty.Take();
  ASSERT_FALSE(WithBell.empty());
  // BEL comes after the cells, so that it rings once they are on the screen.
  EXPECT_EQ(WithBell.back(), '\a');
  Model.Feed(WithBell);
  ExpectShows(Model, Page, 25, 80);
  EXPECT_EQ(Model.Bells(), 1);

  // On an up-to-date screen it rings at once.
  Held->Bell();
  EXPECT_EQ(Tty.Take(), "\a");
}

// The output is compared after each single change, so a frame held back even once would leave its
// new cell missing in that round.
TEST_F(TerminalDisplayTest, WithoutAFrameLimitEveryChangeIsDrawn) {
  auto Screen = Open(std::chrono::nanoseconds(0));
  ASSERT_NE(Screen, nullptr);
  TextPage Page;
  ScreenModel Model(25, 80, true);
  for (int Column = 1; Column <= 10; ++Column) {
    Page.At(7, Column) = Cell{'0', 3};
    Screen->Changed(Page);
    Model.Feed(Tty.Take());
    ExpectShows(Model, Page, 25, 80);
  }
}

}  // namespace
}  // namespace quarnel
