/*
 * Runs a program in a detached tmux session and lets a test drive it through tmux commands. The
 * constructor writes run.sh into the area and starts bash on it; from then on typing, resizing and
 * reading the screen each start one short tmux client, addressed to this window's server by its
 * socket name. The script reports back through files in the area, which Ended and ExitCode look
 * at. Since the window runs on its own, tests poll with WaitFor.
 */
#include "tests/tmux_window_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/program_command_fixture.h"

namespace quarnel {
namespace {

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

// What the window's shell starts as the program: the binary, or in a cross
// build a script that becomes the emulator running it, in the same process.
std::string ProgramForTheShell(const TemporaryArea& Area) {
  if (!StartedThroughEmulator()) return QUARNEL_BINARY;
  Area.Write("quarnel.sh", "#!/bin/sh\nexec " + ShellCommandStarting() + " \"$@\"\n");
  chmod((Area / "quarnel.sh").c_str(), 0755);
  return Area / "quarnel.sh";
}

// A server of its own for each window, so that one being ended is never
// taken for the next.
int WindowsMade = 0;

}  // namespace

bool HaveTmux() { return system("command -v tmux >/dev/null 2>&1") == 0; }

// The pid keeps test processes apart and the counter the windows of one process: the second window
// of process 4711 gets quarnel-test-4711-2. Area is held by reference, so it must outlive the
// window.
TmuxWindow::TmuxWindow(const TemporaryArea& Area, const WindowSetUp& SetUp)
    : Area_(Area),
      Server_("quarnel-test-" + std::to_string(getpid()) + "-" + std::to_string(++WindowsMade)) {
  // exit.code is written before After runs, while $? is still the program's. stty.after comes last
  // and by a rename, so once Ended sees it, it is complete. The sleep keeps the session, and so
  // the screen, there to be read.
  Area.Write("run.sh", "export LC_ALL=" + SetUp.Locale + "\nQUARNEL='" + ProgramForTheShell(Area) +
                           "'\ncd '" + Area.Path() + "' || exit\nstty -g > stty.before\n" +
                           SetUp.Before + "\n" + SetUp.Program + "\necho $? > exit.code\n" +
                           SetUp.After +
                           "\nstty -g > stty.now; mv stty.now stty.after; sleep 600\n");
  Tmux("new-session -d -x " + std::to_string(SetUp.Columns) + " -y " + std::to_string(SetUp.Rows) +
       " -s quarnel \"bash --norc --noprofile '" + (Area / "run.sh") + "'\"");
}

TmuxWindow::~TmuxWindow() { Tmux("kill-server"); }

std::string TmuxWindow::Tmux(const std::string& Command) const {
  return Shell("tmux -u -f /dev/null -L " + Server_ + " " + Command + " 2>/dev/null");
}

std::string TmuxWindow::Screen(bool Colours) const {
  return Tmux(std::string("capture-pane -p ") + (Colours ? "-e " : "") + "-t quarnel");
}

std::string TmuxWindow::WithScrollback() const { return Tmux("capture-pane -p -S - -t quarnel"); }

std::vector<std::string> TmuxWindow::Rows() const {
  std::vector<std::string> Lines;
  std::istringstream Text(Screen());
  for (std::string Line; std::getline(Text, Line);) Lines.push_back(Line);
  return Lines;
}

std::string TmuxWindow::Row(int Number) const {
  const std::vector<std::string> Lines = Rows();
  // Rows count from 1; one past the last captured line reads as empty.
  return Number <= static_cast<int>(Lines.size()) ? Lines[static_cast<std::size_t>(Number - 1)]
                                                  : std::string();
}

void TmuxWindow::Type(const std::string& Keys) const { Tmux("send-keys -t quarnel " + Keys); }

void TmuxWindow::Resize(int Columns, int Rows) const {
  Tmux("resize-window -t quarnel -x " + std::to_string(Columns) + " -y " + std::to_string(Rows));
}

bool TmuxWindow::CursorVisible() const {
  return Tmux("display -p -t quarnel '#{cursor_flag}'") == "1\n";
}

int TmuxWindow::ProgramPid() const {
  // The pane's process is bash running run.sh, so its first child is taken; with no child the
  // result is 0.
  const std::string Shell = Tmux("display -p -t quarnel '#{pane_pid}'");
  const std::string Pid = Shell.substr(0, Shell.find('\n'));
  std::ifstream Children("/proc/" + Pid + "/task/" + Pid + "/children");
  int Child = 0;
  Children >> Child;
  return Child;
}

bool WaitFor(const std::function<bool()>& Condition) {
  for (int Tries = 0; Tries < 200; ++Tries) {
    if (Condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

}  // namespace quarnel
