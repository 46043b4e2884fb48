// The real program on a real terminal: tmux gives it an 80x25 window, types
// the keys and reads the screen back with its colours. Here the run a sysop
// sees: the frame, the countdown, a break, and the terminal given back.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/binary_fixture.h"
#include "tests/text_check_fixture.h"
#include "tests/tmux_window_fixture.h"

namespace quarnel {
namespace {

// A one-file area, and the program run on it in tmux up to its countdown.
class QuarnelTerminal : public testing::Test {
 protected:
  void SetUp() override {
    if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed: the terminal tests are skipped";
    Area.Write("DESCRIPT.ION", "readme.txt Read me first\r\n");
    Area.Write("readme.txt", "");
    Running.emplace(Area, WindowSetUp{});
    ASSERT_TRUE(WaitFor([&] { return Has(Running->Screen(), "Touch any key"); }))
        << Running->Screen();
  }

  TemporaryArea Area;
  std::optional<TmuxWindow> Running;
};

TEST_F(QuarnelTerminal, ShowsTheFrameCountsDownAndGivesTheTerminalBack) {
  const TmuxWindow& Window = *Running;
  EXPECT_EQ(Window.Row(13), " ∞ Touch any key to Abort one minute Window");
  // Figures count down along row 14, two spaces apart.
  ASSERT_TRUE(WaitFor([&] { return Window.Row(14).size() >= 8; })) << Window.Screen();
  std::vector<int> Figures;
  for (std::istringstream Row(Window.Row(14)); Row;) {
    int Figure;
    if (Row >> Figure) Figures.push_back(Figure);
  }
  ASSERT_GE(Figures.size(), 2u) << Window.Row(14);
  EXPECT_GE(Figures[0], 55);
  EXPECT_LT(Figures[1], Figures[0]);

  EXPECT_EQ(Window.Row(1).substr(0, 9 * 3), "░░▒▒▒▓▓▓▓");
  EXPECT_TRUE(Has(Window.Row(1), " Convert hybrid Descript.ion file to Files.BBS "));
  EXPECT_EQ(Window.Row(3).rfind(" ∞ Today is ", 0), 0u) << Window.Row(3);
  EXPECT_TRUE(Has(Window.Row(3), " ∞ It is now "));
  EXPECT_EQ(Window.Row(4), " ∞ Program.Log Bypassed");
  EXPECT_EQ(Window.Row(6), "README.TXT Validated.");
  EXPECT_EQ(Window.Row(25).rfind("  Quarnel v" QUARNEL_RELEASE " ", 0), 0u) << Window.Row(25);
  EXPECT_TRUE(Has(Window.Screen(true), "\x1b[31mREADME.TXT Validated.")) << Window.Screen(true);
  EXPECT_FALSE(Window.CursorVisible());

  Window.Type("x");
  ASSERT_TRUE(WaitFor([&] { return Window.Ended(); })) << Window.Screen();
  EXPECT_EQ(Window.ExitCode(), "0\n");
  EXPECT_EQ(Area.Read("stty.before"), Area.Read("stty.after"));
  EXPECT_TRUE(Window.CursorVisible());
  EXPECT_TRUE(Has(Window.Screen(), "README.TXT Validated.")) << "the last screen stays readable";
  EXPECT_EQ(Area.Read("FILES.BBS"), "readme.txt Read me first\r\n");
}

TEST_F(QuarnelTerminal, CtrlCBreaksTheRunAndGivesTheTerminalBack) {
  const TmuxWindow& Window = *Running;
  Window.Type("C-c");
  ASSERT_TRUE(WaitFor([&] { return Has(Window.Screen(), "Hit any key to return to system"); }))
      << Window.Screen();
  EXPECT_TRUE(Has(Window.Screen(), "*Break*"));
  EXPECT_FALSE(Window.Ended());
  Window.Type("Enter");
  ASSERT_TRUE(WaitFor([&] { return Window.Ended(); })) << Window.Screen();
  EXPECT_EQ(Window.ExitCode(), "0\n");
  EXPECT_EQ(Area.Read("stty.before"), Area.Read("stty.after"));
  EXPECT_TRUE(Window.CursorVisible());
  EXPECT_EQ(Area.Read("FILES.BBS"), "readme.txt Read me first\r\n");
}

}  // namespace
}  // namespace quarnel
