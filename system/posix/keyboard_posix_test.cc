#include "system/posix/keyboard_posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace quarnel {
namespace {

using std::chrono::steady_clock;

// Far longer than any of these waits should take: only a keyboard that
// misses its input, or sleeps through it, runs into it.
constexpr std::chrono::seconds Patience{20};

std::string Scan(int Code) { return std::string{'\0', static_cast<char>(Code)}; }

// A pseudo-terminal whose far side is set up as the program's terminal is
// during a run: keys byte by byte, no echo, reads that never wait, Ctrl-C
// still a signal.
class TerminalKeyboardTest : public testing::Test {
 protected:
  void SetUp() override {
    Master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(Master_, 0);
    ASSERT_EQ(grantpt(Master_), 0);
    ASSERT_EQ(unlockpt(Master_), 0);
    const char* Name = ptsname(Master_);
    ASSERT_NE(Name, nullptr);
    Slave_ = open(Name, O_RDWR | O_NOCTTY);
    ASSERT_GE(Slave_, 0);
    termios Modes{};
    ASSERT_EQ(tcgetattr(Slave_, &Modes), 0);
    cfmakeraw(&Modes);
    Modes.c_lflag |= ISIG;
    Modes.c_cc[VMIN] = 0;
    Modes.c_cc[VTIME] = 0;
    ASSERT_EQ(tcsetattr(Slave_, TCSANOW, &Modes), 0);
  }

  void TearDown() override {
    if (Slave_ >= 0) close(Slave_);
    CloseMaster();
  }

  void Type(const std::string& Bytes) {
    ASSERT_EQ(write(Master_, Bytes.data(), Bytes.size()), static_cast<ssize_t>(Bytes.size()));
  }

  void CloseMaster() {
    if (Master_ >= 0) close(Master_);
    Master_ = -1;
  }

  // Polls, waiting in between, until Count keys have come or patience ends.
  static std::vector<std::string> Collect(Keyboard& Keys, std::size_t Count) {
    std::vector<std::string> Taken;
    const auto GiveUp = steady_clock::now() + Patience;
    while (Taken.size() < Count && steady_clock::now() < GiveUp) {
      std::string Key = Keys.PollKey();
      if (Key.empty()) {
        Keys.AwaitKey(30.0);
      } else {
        Taken.push_back(Key);
      }
    }
    return Taken;
  }

  int Master_ = -1;
  int Slave_ = -1;
};

TEST_F(TerminalKeyboardTest, NothingTypedGivesNoKey) {
  TerminalKeyboard Keys(Slave_);
  EXPECT_EQ(Keys.PollKey(), "");
  EXPECT_EQ(Keys.PollKey(), "");
  EXPECT_FALSE(Keys.Exhausted());
  EXPECT_FALSE(Keys.Redirected());
}

TEST_F(TerminalKeyboardTest, KeysArriveInOrder) {
  TerminalKeyboard Keys(Slave_);
  Type("a\x1B[A\r");
  Type(
      "\x1BOP\x7F\xE2\x88\x9E"
      "b");
  EXPECT_EQ(Collect(Keys, 7),
            (std::vector<std::string>{"a", Scan(72), "\r", Scan(59), "\b", "\xEC", "b"}));
  EXPECT_EQ(Keys.PollKey(), "");
}

TEST_F(TerminalKeyboardTest, KeysTypedEarlierWaitUntilTaken) {
  TerminalKeyboard Keys(Slave_);
  Type("xy");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(Collect(Keys, 1), std::vector<std::string>{"x"});
  Type("z");
  EXPECT_EQ(Collect(Keys, 2), (std::vector<std::string>{"y", "z"}));
}

// The first wait ends when the ESC comes, the second when its pause ends;
// a keyboard that slept the full 30 seconds would run out of patience.
TEST_F(TerminalKeyboardTest, LoneEscapeComesAfterThePause) {
  TerminalKeyboard Keys(Slave_);
  Type("\x1B");
  EXPECT_EQ(Collect(Keys, 1), std::vector<std::string>{"\x1B"});
  Type("\x1B\x1B[B");
  EXPECT_EQ(Collect(Keys, 2), (std::vector<std::string>{"\x1B", Scan(80)}));
}

TEST_F(TerminalKeyboardTest, AwaitKeyEndsWhenAKeyComes) {
  TerminalKeyboard Keys(Slave_);
  std::thread Typist([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Type("k");
  });
  const auto Start = steady_clock::now();
  Keys.AwaitKey(60.0);
  const auto Waited = steady_clock::now() - Start;
  Typist.join();
  EXPECT_LT(Waited, Patience);
  EXPECT_EQ(Collect(Keys, 1), std::vector<std::string>{"k"});
}

TEST_F(TerminalKeyboardTest, ExtraBindingsAreUsed) {
  TerminalKeyboard Keys(Slave_, {{"\x1B[M", Scan(59)}});
  Type("\x1B[M");
  EXPECT_EQ(Collect(Keys, 1), std::vector<std::string>{Scan(59)});
}

TEST_F(TerminalKeyboardTest, HangUpExhaustsTheKeyboard) {
  TerminalKeyboard Keys(Slave_);
  CloseMaster();
  const auto GiveUp = steady_clock::now() + Patience;
  while (!Keys.Exhausted() && steady_clock::now() < GiveUp) Keys.AwaitKey(0.01);
  EXPECT_TRUE(Keys.Exhausted());
  EXPECT_EQ(Keys.PollKey(), "");
  Keys.AwaitKey(0.001);  // returns, after a hang-up as well
}

}  // namespace
}  // namespace quarnel
