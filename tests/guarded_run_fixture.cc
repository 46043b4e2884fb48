/*
 * Starts a program in a child process, gathers what it writes through two pipes or a
 * pseudo-terminal, and kills it when its time is up. The constructor builds the arguments,
 * environment and descriptors before fork, so that StartChild has little left but system calls
 * until execve. Drain moves waiting bytes into Result_ and notes when a side has ended;
 * OutputSoFar and Finish both work through it. Finish reaps the child and sets Finished_, which
 * tells the destructor whether a process is left to kill.
 */
#include "tests/guarded_run_fixture.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "tests/program_command_fixture.h"

extern char** environ;

namespace quarnel {
namespace {

// An inherited entry gives way to a setting of the same name: TERM=xterm from the tests and
// TERM=dumb in Extra leave TERM=dumb, placed after the inherited entries.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& Extra) {
  std::vector<std::string> Result;
  auto NameOf = [](const std::string& Entry) { return Entry.substr(0, Entry.find('=')); };
  for (char** Entry = environ; *Entry != nullptr; ++Entry) {
    const std::string Text = *Entry;
    bool Replaced = false;
    for (const std::string& Setting : Extra) Replaced = Replaced || NameOf(Setting) == NameOf(Text);
    if (!Replaced) Result.push_back(Text);
  }
  Result.insert(Result.end(), Extra.begin(), Extra.end());
  return Result;
}

// The pointers lead into the strings of Texts, which must stay alive and unchanged until execve;
// the null at the end is where execve stops.
std::vector<char*> Pointers(std::vector<std::string>& Texts) {
  std::vector<char*> Result;
  Result.reserve(Texts.size() + 1);
  for (std::string& Text : Texts) Result.push_back(Text.data());
  Result.push_back(nullptr);
  return Result;
}

// A copy of the program in a new directory that every user may enter: the
// build tree may lie where an ordinary user cannot reach it (a clone in
// root's home or in a private temporary directory).
std::string CopyOfTheProgram(std::string& Directory) {
  namespace fs = std::filesystem;
  std::string Template = (fs::temp_directory_path() / "quarnel-program-XXXXXX").string();
  if (!mkdtemp(Template.data())) throw std::runtime_error("mkdtemp");
  Directory = Template;
  const fs::path Copy = fs::path(Directory) / "quarnel";
  fs::copy_file(TestedProgram(), Copy);
  // mkdtemp makes the directory for its owner alone (0700), so another user needs these rights to
  // enter it and reach the copy.
  fs::permissions(Directory, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(Copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  return Copy.string();
}

// Writes to the terminal until it takes no more.
void FillTerminal(const std::string& Name) {
  // Without O_NONBLOCK the last write would wait for a reader instead of failing, and the loop
  // below would not end; O_NOCTTY keeps the terminal from becoming the tests' own.
  const int Slave = open(Name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (Slave < 0) throw std::runtime_error("cannot open the pseudo-terminal");
  const std::string Chunk(4096, 'x');
  while (write(Slave, Chunk.data(), Chunk.size()) > 0) {
  }
  close(Slave);
}

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void StartChild(const std::string& Directory, const GuardedRun& How, int Output,
                             int Error, const char* TerminalName, char** Argv, char** Envp) {
  if (TerminalName != nullptr) {
    // A new session has no controlling terminal yet, as TIOCSCTTY requires; it also puts the child
    // at the head of its own process group, which kill(-Pid_) reaches.
    setsid();
    const int Slave = open(TerminalName, O_RDWR);
    // A step checked here ends with its own code, 121 to 125 or 127, which the test then sees as
    // ExitCode.
    if (Slave < 0) _exit(121);
    ioctl(Slave, TIOCSCTTY, 0);
    if (How.TerminalFullWithoutBlocking) fcntl(Slave, F_SETFL, O_NONBLOCK);
    dup2(Slave, 0);
    dup2(Slave, 1);
    dup2(Slave, 2);
    if (Slave > 2) close(Slave);
  } else {
    setpgid(0, 0);
    // Opened without blocking so that a FIFO with no writer cannot hold up the child; the flag is
    // then cleared so that the program's reads wait as usual.
    const int Input = open(How.StandardInput.c_str(), O_RDONLY | O_NONBLOCK);
    if (Input < 0) _exit(122);
    fcntl(Input, F_SETFL, 0);
    dup2(Input, 0);
    dup2(Output, 1);
    dup2(Error, 2);
  }
  for (int Fd = 3; Fd < 1024; ++Fd) close(Fd);
  if (How.Umask) umask(*How.Umask);
  if (How.User) {
    // Groups go first and the user last: once setuid has given up root, the process may no longer
    // change its groups.
    if (setgroups(0, nullptr) != 0 || setgid(*How.User) != 0 || setuid(*How.User) != 0) _exit(123);
  }
  if (chdir(Directory.c_str()) != 0) _exit(124);
  // The limits come after the descriptors, the user and the directory are set, so that those steps
  // do not run under them.
  for (const auto& [Resource, Limit] : How.Limits) {
    const rlimit Value{Limit, Limit};
    if (setrlimit(Resource, &Value) != 0) _exit(125);
  }
  execve(Argv[0], Argv, Envp);
  _exit(127);
}

// Whether the other side has closed: the end, or EIO from a terminal.
bool AppendFrom(int Fd, std::string& Into) {
  char Buffer[65536];
  const ssize_t Count = read(Fd, Buffer, sizeof Buffer);
  if (Count > 0) {
    Into.append(Buffer, static_cast<std::size_t>(Count));
    return false;
  }
  return Count == 0 || (errno != EINTR && errno != EAGAIN);
}

}  // namespace

std::string GuardedResult::Describe() const {
  // A run killed at the deadline also carries a signal, so TimedOut is asked first.
  std::string Text = TimedOut      ? "timed out"
                     : Signal != 0 ? "signal " + std::to_string(Signal)
                                   : "exit " + std::to_string(ExitCode);
  auto Tail = [](const std::string& Whole) {
    return Whole.substr(Whole.size() - std::min<std::size_t>(Whole.size(), 1500));
  };
  return Text + "\n--- output (its end):\n" + Tail(Output) + "\n--- errors (their end):\n" +
         Tail(Errors);
}

RunningQuarnel::RunningQuarnel(const std::string& Directory, const GuardedRun& How)
    : Terminal_(How.Terminal), Deadline_(std::chrono::steady_clock::now() + How.TimeLimit) {
  // The finished order is env, wrapper, emulator, program, arguments: Wrapper {"strace", "-f"}
  // with Arguments {"/Q"} gives /usr/bin/env -- strace -f, any emulator words, the program, /Q.
  std::vector<std::string> Argv = How.Wrapper;
  const std::vector<std::string> Program =
      CommandStarting(How.User ? CopyOfTheProgram(CopyDirectory_) : std::string(TestedProgram()));
  Argv.insert(Argv.end(), Program.begin(), Program.end());
  Argv.insert(Argv.end(), How.Arguments.begin(), How.Arguments.end());
  if (!How.Wrapper.empty()) {
    // The wrapper is looked up on the path by the shell's rules.
    Argv.insert(Argv.begin(), {"/usr/bin/env", "--"});
  }
  std::vector<std::string> Settings = How.Environment;
  // The leak check at the end needs file handles, memory and no tracer.
  if (BuiltWithAddressSanitizer() && (!How.Limits.empty() || !How.Wrapper.empty())) {
    const char* Asan = std::getenv("ASAN_OPTIONS");
    // The sanitizer lets a later option override an earlier one, so detect_leaks=0 goes behind the
    // inherited options.
    Settings.push_back(std::string("ASAN_OPTIONS=") + (Asan ? Asan : "") + ":detect_leaks=0");
  }
  std::vector<std::string> Envp = ChildEnvironment(Settings);
  std::vector<char*> ArgvPointers = Pointers(Argv);
  std::vector<char*> EnvpPointers = Pointers(Envp);

  int Output[2] = {-1, -1};
  int Error[2] = {-1, -1};
  std::string TerminalName;
  if (How.Terminal) {
    OutputFd_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (OutputFd_ < 0 || grantpt(OutputFd_) != 0 || unlockpt(OutputFd_) != 0)
      throw std::runtime_error("no pseudo-terminal");
    TerminalName = ptsname(OutputFd_);
    const winsize Size{25, 80, 0, 0};
    ioctl(OutputFd_, TIOCSWINSZ, &Size);
    if (How.TerminalFullWithoutBlocking) FillTerminal(TerminalName);
  } else {
    if (pipe2(Output, O_CLOEXEC) != 0 || pipe2(Error, O_CLOEXEC) != 0)
      throw std::runtime_error("pipe");
  }
  Pid_ = fork();
  if (Pid_ < 0) throw std::runtime_error("fork");
  if (Pid_ == 0)
    StartChild(Directory, How, Output[1], Error[1], How.Terminal ? TerminalName.c_str() : nullptr,
               ArgvPointers.data(), EnvpPointers.data());
  if (!How.Terminal) {
    // While the parent held these write ends, its reads would not meet the end of the output even
    // after the child is gone.
    close(Output[1]);
    close(Error[1]);
    OutputFd_ = Output[0];
    ErrorFd_ = Error[0];
  }
  if (How.OutputUnread) {  // kept open, never read
    UnreadFd_ = OutputFd_;
    OutputFd_ = -1;
    OutputEnded_ = true;
  }
  if (OutputFd_ >= 0) fcntl(OutputFd_, F_SETFL, O_NONBLOCK);
  if (ErrorFd_ >= 0) fcntl(ErrorFd_, F_SETFL, O_NONBLOCK);
  ErrorEnded_ = ErrorFd_ < 0;
}

RunningQuarnel::~RunningQuarnel() {
  if (!Finished_) {
    // The group may not exist yet if the child has not reached setsid or setpgid, hence the second
    // kill. After Finish neither is sent, since the number may by then belong to another process.
    kill(-Pid_, SIGKILL);
    kill(Pid_, SIGKILL);
    waitpid(Pid_, nullptr, 0);
  }
  if (OutputFd_ >= 0) close(OutputFd_);
  if (ErrorFd_ >= 0) close(ErrorFd_);
  if (UnreadFd_ >= 0) close(UnreadFd_);
  std::error_code Ignored;
  if (!CopyDirectory_.empty()) std::filesystem::remove_all(CopyDirectory_, Ignored);
}

int RunningQuarnel::OutputPipeUnread() const {
  int Unread = 0;
  return ioctl(UnreadFd_, FIONREAD, &Unread) == 0 ? Unread : 0;
}

void RunningQuarnel::Signal(int Number) const { kill(Pid_, Number); }

void RunningQuarnel::Type(const std::string& Keys) const {
  if (Terminal_ && write(OutputFd_, Keys.data(), Keys.size()) != static_cast<ssize_t>(Keys.size()))
    throw std::runtime_error("cannot type");
}

void RunningQuarnel::Drain(int TimeoutMilliseconds) {
  // poll passes over an entry whose descriptor is -1 and leaves its revents 0, so a side that has
  // ended is not read again.
  pollfd Watch[2] = {{OutputEnded_ ? -1 : OutputFd_, POLLIN, 0},
                     {ErrorEnded_ ? -1 : ErrorFd_, POLLIN, 0}};
  if (poll(Watch, 2, TimeoutMilliseconds) <= 0) return;
  if (Watch[0].revents != 0 && AppendFrom(OutputFd_, Result_.Output)) OutputEnded_ = true;
  if (Watch[1].revents != 0 && AppendFrom(ErrorFd_, Result_.Errors)) ErrorEnded_ = true;
}

const std::string& RunningQuarnel::OutputSoFar() {
  if (Draining()) Drain(0);
  return Result_.Output;
}

GuardedResult RunningQuarnel::Finish() {
  if (Finished_) return Result_;
  int Status = 0;
  bool Exited = false;
  while (!Exited) {
    // Reading while waiting keeps a program with much output from stalling on a full pipe. Once
    // both sides have ended, the 20 ms still pace the loop.
    Drain(20);
    Exited = waitpid(Pid_, &Status, WNOHANG) == Pid_;
    if (!Exited && std::chrono::steady_clock::now() > Deadline_) {
      Result_.TimedOut = true;
      kill(-Pid_, SIGKILL);
      kill(Pid_, SIGKILL);
      waitpid(Pid_, &Status, 0);
      Exited = true;
    }
  }
  // What is still in the pipes or the terminal's buffer.
  for (int Rounds = 0; Rounds < 1000 && Draining(); ++Rounds) {
    const std::size_t Before = Result_.Output.size() + Result_.Errors.size();
    Drain(Terminal_ ? 50 : 1000);
    if (Result_.Output.size() + Result_.Errors.size() == Before) break;
  }
  Finished_ = true;
  // One of the two applies; the other field keeps its default, ExitCode -1 or Signal 0.
  if (WIFEXITED(Status)) Result_.ExitCode = WEXITSTATUS(Status);
  if (WIFSIGNALED(Status)) Result_.Signal = WTERMSIG(Status);
  return Result_;
}

GuardedResult RunGuarded(const std::string& Directory, const GuardedRun& How) {
  RunningQuarnel Running(Directory, How);
  return Running.Finish();
}

bool RunningAsRoot() { return geteuid() == 0; }

// GCC announces the sanitizer with a macro, Clang through __has_feature, which other compilers may
// not know; hence the nested test.
bool BuiltWithAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

}  // namespace quarnel
