#ifndef QUARNEL_TESTS_TMUX_WINDOW_FIXTURE_H
#define QUARNEL_TESTS_TMUX_WINDOW_FIXTURE_H

// For tests of the built program on a real terminal: a tmux window of its own that runs the
// program, types keys into it and reads its screen back.

#include <functional>
#include <string>
#include <vector>

#include "tests/binary_fixture.h"

namespace quarnel {

bool HaveTmux();

// How a window runs the program: its size, the locale, and shell lines
// around it. The script finds the program in $QUARNEL and runs in bash.
struct WindowSetUp {
  int Rows = 25;
  int Columns = 80;
  std::string Locale = "C.UTF-8";
  std::string Before;                    // shell lines before the program
  std::string Program = "\"$QUARNEL\"";  // the line that runs it
  std::string After;                     // shell lines after its exit code is noted
};

// One tmux server of its own, with one window running the program.
class TmuxWindow {
 public:
  TmuxWindow(const TemporaryArea& Area, const WindowSetUp& SetUp);
  ~TmuxWindow();
  TmuxWindow(const TmuxWindow&) = delete;
  TmuxWindow& operator=(const TmuxWindow&) = delete;

  std::string Tmux(const std::string& Command) const;
  // The window's rows, with their colours as escape sequences when asked.
  std::string Screen(bool Colours = false) const;
  // The rows scrolled off the top, then the window's.
  std::string WithScrollback() const;
  std::vector<std::string> Rows() const;
  std::string Row(int Number) const;
  void Type(const std::string& Keys) const;
  void Resize(int Columns, int Rows) const;
  bool CursorVisible() const;
  // The program's process: the child of the window's shell.
  int ProgramPid() const;
  bool Ended() const { return Area_.Exists("stty.after"); }
  std::string ExitCode() const { return Area_.Read("exit.code"); }

 private:
  const TemporaryArea& Area_;
  std::string Server_;
};

// Whether Condition comes true within ten seconds, looked at every 50 ms.
bool WaitFor(const std::function<bool()>& Condition);

}  // namespace quarnel

#endif
