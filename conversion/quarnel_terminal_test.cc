// The real program on a real terminal: tmux gives it an 80x25 window, types
// the keys and reads the screen back with its colours.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "conversion/binary_fixture.h"

namespace quarnel {
namespace {

// Runs Command through the shell and gathers its standard output until the pipe closes. The result
// is empty when the pipe cannot be opened.
std::string Shell(const std::string& Command) {
  std::string Output;
  if (FILE* Pipe = popen(Command.c_str(), "r")) {
    char Buffer[4096];
    std::size_t Count;
    while ((Count = fread(Buffer, 1, sizeof Buffer, Pipe)) > 0) Output.append(Buffer, Count);
    pclose(Pipe);
  }
  return Output;
}

bool HaveTmux() { return system("command -v tmux >/dev/null 2>&1") == 0; }

// One tmux server of its own, with one window running the program.
class TmuxWindow {
 public:
  // The process number in the server name keeps test processes that run at the same time apart.
  // The terminal settings are saved before and after the program, so that a test can compare them.
  // The later ones are written under another name and then renamed, so stty.after is complete as
  // soon as it exists. The long sleep keeps the window open, since its last screen is read after
  // the program has ended.
  TmuxWindow(const TemporaryArea& Area, const std::string& Arguments)
      : Area_(Area), Server_("quarnel-test-" + std::to_string(getpid())) {
    const std::string Script =
        "export LC_ALL=C.UTF-8; cd '" + Area.Path() +
        "' && stty -g > stty.before; '" QUARNEL_BINARY "' " + Arguments +
        "; echo $? > exit.code; stty -g > stty.now; mv stty.now stty.after; sleep 600";
    Tmux("new-session -d -x 80 -y 25 -s quarnel \"" + Script + "\"");
  }
  ~TmuxWindow() { Tmux("kill-server"); }

  std::string Tmux(const std::string& Command) const {
    // An empty configuration keeps the user's own tmux settings, such as a status line or other
    // keys, from changing the result.
    return Shell("tmux -u -f /dev/null -L " + Server_ + " " + Command + " 2>/dev/null");
  }
  // The window's rows, with their colours as escape sequences when asked.
  std::string Screen(bool Colours = false) const {
    return Tmux(std::string("capture-pane -p ") + (Colours ? "-e " : "") + "-t quarnel");
  }
  std::string Row(int Number) const {
    const std::string Text = Screen();
    std::size_t Start = 0;
    for (int R = 1; R < Number && Start != std::string::npos; ++R)
      Start = Text.find('\n', Start) + 1;
    return Text.substr(Start, Text.find('\n', Start) - Start);
  }
  // Keys are given as tmux names them, such as C-c or Enter.
  void Type(const std::string& Keys) const { Tmux("send-keys -t quarnel " + Keys); }
  bool CursorVisible() const { return Tmux("display -p -t quarnel '#{cursor_flag}'") == "1\n"; }
  // The rename to stty.after is the last step before the sleep, so the files written earlier are
  // there too.
  bool Ended() const { return Area_.Exists("stty.after"); }
  std::string ExitCode() const { return Area_.Read("exit.code"); }

 private:
  const TemporaryArea& Area_;
  std::string Server_;
};

// Asks up to 200 times with 50 ms between, about ten seconds in all, and returns as soon as the
// condition holds.
bool WaitFor(const std::function<bool()>& Condition) {
  for (int Tries = 0; Tries < 200; ++Tries) {
    if (Condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

bool Has(const std::string& Text, const std::string& Part) {
  return Text.find(Part) != std::string::npos;
}

// A one-file area, and the program run on it in tmux up to its countdown.
class QuarnelTerminal : public testing::Test {
 protected:
  void SetUp() override {
    if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed: the terminal tests are skipped";
    Area.Write("DESCRIPT.ION", "readme.txt Read me first\r\n");
    Area.Write("readme.txt", "");
    Running.emplace(Area, "");
    // The prompt comes after the records, so once it shows, the rows above it can be checked
    // without waiting again.
    ASSERT_TRUE(WaitFor([&] { return Has(Running->Screen(), "Touch any key"); }))
        << Running->Screen();
  }

  TemporaryArea Area;
  // Declared after Area, and so destroyed before it: the window refers to the area and has to
  // close while the area still exists.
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
  // Two figures of two digits with two spaces between take six columns, so the eight waited for
  // above hold at least two.
  ASSERT_GE(Figures.size(), 2u) << Window.Row(14);
  EXPECT_GE(Figures[0], 55);
  EXPECT_LT(Figures[1], Figures[0]);

  // Each of the nine shading characters takes three bytes in UTF-8, and substr counts bytes.
  EXPECT_EQ(Window.Row(1).substr(0, 9 * 3), "░░▒▒▒▓▓▓▓");
  EXPECT_TRUE(Has(Window.Row(1), " Convert hybrid Descript.ion file to Files.BBS "));
  EXPECT_EQ(Window.Row(3).rfind(" ∞ Today is ", 0), 0u) << Window.Row(3);
  EXPECT_TRUE(Has(Window.Row(3), " ∞ It is now "));
  EXPECT_EQ(Window.Row(4), " ∞ Program.Log Bypassed");
  EXPECT_EQ(Window.Row(6), "README.TXT Validated.");
  EXPECT_EQ(Window.Row(25).rfind("  Quarnel v1.0.B ", 0), 0u) << Window.Row(25);
  // Escape sequence 31 selects red. The screen shows the name in capitals, while FILES.BBS keeps
  // the spelling of the list.
  EXPECT_TRUE(Has(Window.Screen(true), "\x1b[31mREADME.TXT Validated.")) << Window.Screen(true);
  EXPECT_FALSE(Window.CursorVisible());

  Window.Type("x");
  ASSERT_TRUE(WaitFor([&] { return Window.Ended(); })) << Window.Screen();
  EXPECT_EQ(Window.ExitCode(), "0\n");
  // The settings must match exactly, or the user's shell would be left without echo or line
  // editing, for example.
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
  // A break does not end the program at once: it waits for one more key, so that its message can
  // be read.
  EXPECT_FALSE(Window.Ended());
  Window.Type("Enter");
  ASSERT_TRUE(WaitFor([&] { return Window.Ended(); })) << Window.Screen();
  EXPECT_EQ(Window.ExitCode(), "0\n");
  EXPECT_EQ(Area.Read("stty.before"), Area.Read("stty.after"));
  EXPECT_TRUE(Window.CursorVisible());
  // The listing is already complete when the countdown runs, so a break at this point loses none
  // of it.
  EXPECT_EQ(Area.Read("FILES.BBS"), "readme.txt Read me first\r\n");
}

}  // namespace
}  // namespace quarnel
