#include "system/posix/terminal_session.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

namespace quarnel {
namespace {

// A pseudo-terminal in its usual cooked modes, as a shell leaves it.
class TerminalSessionTest : public ::testing::Test {
 protected:
  TerminalSessionTest() {
    Master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(Master_, 0);
    EXPECT_EQ(::grantpt(Master_), 0);
    EXPECT_EQ(::unlockpt(Master_), 0);
    Tty = ::open(::ptsname(Master_), O_RDWR | O_NOCTTY);
    EXPECT_GE(Tty, 0);
    Cooked = Modes();
  }
  ~TerminalSessionTest() override {
    ::close(Tty);
    ::close(Master_);
  }

  termios Modes() const {
    termios Now{};
    EXPECT_EQ(::tcgetattr(Tty, &Now), 0);
    return Now;
  }
  bool InKeyMode() const {
    const termios Now = Modes();
    return (Now.c_lflag & ICANON) == 0 && (Now.c_lflag & ECHO) == 0 && (Now.c_lflag & ISIG) != 0 &&
           (Now.c_iflag & IXON) == 0 && Now.c_cc[VMIN] == 0 && Now.c_cc[VTIME] == 0;
  }
  bool AsCooked() const {
    const termios Now = Modes();
    return Now.c_lflag == Cooked.c_lflag && Now.c_iflag == Cooked.c_iflag &&
           Now.c_cc[VMIN] == Cooked.c_cc[VMIN] && Now.c_cc[VTIME] == Cooked.c_cc[VTIME];
  }
  // What has reached the far side since the last call. A marker sent
  // behind it shows when all of it has come through.
  std::string Sent() {
    static constexpr char Marker[] = "<<end 5c2e>>";
    EXPECT_EQ(::write(Tty, Marker, sizeof Marker - 1), static_cast<ssize_t>(sizeof Marker - 1));
    std::string Got;
    while (Got.find(Marker) == std::string::npos) {
      pollfd Wait{Master_, POLLIN, 0};
      if (::poll(&Wait, 1, 5000) <= 0) break;
      char Chunk[256];
      const ssize_t Size = ::read(Master_, Chunk, sizeof Chunk);
      if (Size <= 0) break;
      Got.append(Chunk, static_cast<std::size_t>(Size));
    }
    EXPECT_NE(Got.find(Marker), std::string::npos);
    return Got.substr(0, Got.find(Marker));
  }

  int Master_ = -1;
  int Tty = -1;
  termios Cooked{};
};

TEST_F(TerminalSessionTest, KeyModeLastsAsLongAsTheSession) {
  ASSERT_FALSE(InKeyMode());
  {
    TerminalSession Session(Tty);
    EXPECT_TRUE(TerminalSession::KeyMode());
    EXPECT_TRUE(InKeyMode());
    // Only one session acts; a second one neither changes nor restores.
    { TerminalSession Inner(Tty); }
    EXPECT_TRUE(InKeyMode());
  }
  EXPECT_FALSE(TerminalSession::KeyMode());
  EXPECT_TRUE(AsCooked());
}

TEST_F(TerminalSessionTest, InputThatIsNoTerminalIsLeftAlone) {
  int Pipe[2];
  ASSERT_EQ(::pipe(Pipe), 0);
  {
    TerminalSession Session(Pipe[0]);
    EXPECT_FALSE(TerminalSession::KeyMode());
    // It is the session that acts all the same: one made on the terminal
    // while it lives does nothing.
    {
      TerminalSession OnTheTerminal(Tty);
      EXPECT_FALSE(InKeyMode());
    }
  }
  ::close(Pipe[0]);
  ::close(Pipe[1]);
}

TEST_F(TerminalSessionTest, ATerminalIsChangedOnlyWhileTheProgramDrawsOnIt) {
  int Pipe[2];
  ASSERT_EQ(::pipe(Pipe), 0);
  {
    // A transcript: the terminal's modes are left alone, keys come as the
    // terminal delivers them.
    TerminalSession Session(Tty, -1);
    EXPECT_FALSE(TerminalSession::KeyMode());
    EXPECT_FALSE(TerminalSession::KeysFromTerminal());
    EXPECT_TRUE(AsCooked());
  }
  {
    // Keys from a pipe, the screen on the terminal: it echoes nothing, and
    // what was typed into it is thrown away at the end.
    TerminalSession Session(Pipe[0], Tty);
    EXPECT_FALSE(TerminalSession::KeysFromTerminal());
    EXPECT_EQ(Modes().c_lflag & ECHO, 0u);
    EXPECT_NE(Modes().c_lflag & ICANON, 0u);
    ASSERT_EQ(::write(Master_, "echo LEAKED\n", 12), 12);
  }
  EXPECT_TRUE(AsCooked());
  pollfd Typed{Tty, POLLIN, 0};
  EXPECT_EQ(::poll(&Typed, 1, 100), 0) << "typed keys are left for the shell";
  ::close(Pipe[0]);
  ::close(Pipe[1]);
}

TEST_F(TerminalSessionTest, ResizesAreNotedAndTheOldHandlerComesBack) {
  struct sigaction Before {};
  ::sigaction(SIGWINCH, nullptr, &Before);
  struct sigaction InterruptBefore {};
  ::sigaction(SIGINT, nullptr, &InterruptBefore);
  {
    TerminalSession Session(Tty);
    // The stop signals are not the session's.
    struct sigaction Interrupt {};
    ::sigaction(SIGINT, nullptr, &Interrupt);
    EXPECT_EQ(Interrupt.sa_handler, InterruptBefore.sa_handler);
    EXPECT_FALSE(TerminalSession::TakeResize());
    std::raise(SIGWINCH);
    EXPECT_TRUE(TerminalSession::TakeResize());
    EXPECT_FALSE(TerminalSession::TakeResize());
  }
  struct sigaction After {};
  ::sigaction(SIGWINCH, nullptr, &After);
  EXPECT_EQ(After.sa_handler, Before.sa_handler);
}

TEST_F(TerminalSessionTest, RestoreNowGivesTheTerminalBackOnce) {
  TerminalSession Session(Tty);
  TerminalSession::ArmReset(Tty, "<reset>");
  TerminalSession::RestoreNow();
  EXPECT_TRUE(AsCooked());
  EXPECT_EQ(Sent(), "<reset>");
  TerminalSession::RestoreNow();
  EXPECT_EQ(Sent(), "");
}

TEST_F(TerminalSessionTest, ADisarmedResetIsNotSent) {
  {
    TerminalSession Session(Tty);
    TerminalSession::ArmReset(Tty, "<reset>");
    TerminalSession::DisarmReset();
  }
  EXPECT_EQ(Sent(), "");
  EXPECT_TRUE(AsCooked());
}

// Runs Crash in a child process holding a session on the terminal; returns
// the wait status.
int StatusOfCrashingChild(int Tty, void (*Crash)()) {
  const pid_t Child = ::fork();
  if (Child == 0) {
    rlimit NoCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &NoCore);
    TerminalSession Session(Tty);
    TerminalSession::ArmReset(Tty, "<reset>");
    if (!TerminalSession::KeyMode()) ::_exit(2);
    Crash();
    ::_exit(3);
  }
  int Status = 0;
  ::waitpid(Child, &Status, 0);
  return Status;
}

TEST_F(TerminalSessionTest, ACrashGivesTheTerminalBackAndStillEndsTheProcess) {
  struct Case {
    const char* Name;
    void (*Crash)();
    int Signal;
  };
  const Case Cases[] = {
      {"raised", [] { std::raise(SIGSEGV); }, SIGSEGV},
      {"abort", [] { std::abort(); }, SIGABRT},
      {"bus error", [] { std::raise(SIGBUS); }, SIGBUS},
      {"fault",
       [] {
         // A real fault, whose instruction runs again after the handler.
         void* Page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
         *static_cast<volatile int*>(Page) = 1;
       },
       SIGSEGV},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const int Status = StatusOfCrashingChild(Tty, C.Crash);
    ASSERT_TRUE(WIFSIGNALED(Status)) << "exit " << WEXITSTATUS(Status);
    EXPECT_EQ(WTERMSIG(Status), C.Signal);
    EXPECT_TRUE(AsCooked());
    EXPECT_EQ(Sent(), "<reset>");
  }
}

TEST_F(TerminalSessionTest, CtrlZGivesTheTerminalBackUntilTheProgramGoesOn) {
  const pid_t Child = ::fork();
  if (Child == 0) {
    // A group of its own, with the parent outside it, so that the stop is
    // not discarded as it is for an orphaned group.
    ::setpgid(0, 0);
    TerminalSession Session(Tty);
    TerminalSession::ArmReset(Tty, "<reset>");
    TerminalSession::TakeResize();
    std::raise(SIGTSTP);
    // Going on: key mode again, and the display is told to draw it all.
    const bool Back = TerminalSession::KeyMode() && TerminalSession::TakeResize();
    ::_exit(Back ? 0 : 1);  // leaves the terminal as it is, for the parent to see
  }
  int Status = 0;
  ASSERT_EQ(::waitpid(Child, &Status, WUNTRACED), Child);
  if (!WIFSTOPPED(Status)) GTEST_SKIP() << "stop signals are discarded here";
  EXPECT_TRUE(AsCooked());
  EXPECT_EQ(Sent(), "<reset>");
  ::kill(Child, SIGCONT);
  ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
  ASSERT_TRUE(WIFEXITED(Status));
  EXPECT_EQ(WEXITSTATUS(Status), 0);
  EXPECT_TRUE(InKeyMode());
}

}  // namespace
}  // namespace quarnel
