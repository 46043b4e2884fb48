#ifndef QUARNEL_TESTS_GUARDED_RUN_FIXTURE_H
#define QUARNEL_TESTS_GUARDED_RUN_FIXTURE_H

// For tests that start the built program under guard: a time limit, resource limits, another
// user, a terminal, and the program watched while it runs.

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quarnel {

// How the built program is started for the fault, bad-input and security
// tests: in the file area, with a time limit after which it is killed (a
// hang shows as TimedOut, never as a test that does not end), and as a
// hostile setting may start it.
struct GuardedRun {
  std::vector<std::string> Arguments{"/Q"};
  std::string StandardInput = "/dev/null";
  // Run as this user and group (only when the tests run as root), from a
  // copy of the program in a directory of its own that the user can reach
  // wherever the build tree lies.
  std::optional<uid_t> User;
  std::vector<std::pair<int, rlim_t>> Limits;  // resource, soft and hard limit
  std::optional<mode_t> Umask;
  std::vector<std::string> Environment;  // NAME=VALUE, beside the tests' own
  // A program that starts the binary, such as strace and its options; the
  // binary's path and arguments follow them.
  std::vector<std::string> Wrapper;
  // Standard input, output and error on a new pseudo-terminal of 80 x 25
  // (the binary's controlling terminal); Output then is what the terminal got.
  bool Terminal = false;
  // That terminal left without blocking (O_NONBLOCK), as some programs
  // that start the binary leave it, and full from the start: every write
  // of the program is refused until the test reads (it never does).
  bool TerminalFullWithoutBlocking = false;
  // Standard output a pipe that nobody reads: once it is full, every write
  // of the program waits.
  bool OutputUnread = false;
  std::chrono::milliseconds TimeLimit{30000};

  // For building one in an expression: GuardedRun().As(NobodyId).Within(...).
  GuardedRun& As(uid_t Id) { return User = Id, *this; }
  GuardedRun& Limit(int Resource, rlim_t Value) {
    return Limits.emplace_back(Resource, Value), *this;
  }
  GuardedRun& WithUmask(mode_t Mask) { return Umask = Mask, *this; }
  GuardedRun& Setting(const std::string& NameAndValue) {
    return Environment.push_back(NameAndValue), *this;
  }
  GuardedRun& Under(std::vector<std::string> Program) {
    return Wrapper = std::move(Program), *this;
  }
  GuardedRun& OnTerminal() { return Terminal = true, *this; }
  GuardedRun& OnFullTerminalWithoutBlocking() {
    return Terminal = TerminalFullWithoutBlocking = true, *this;
  }
  GuardedRun& OutputNeverRead() { return OutputUnread = true, *this; }
  GuardedRun& Within(std::chrono::milliseconds Limit) { return TimeLimit = Limit, *this; }
  GuardedRun& WithArguments(std::vector<std::string> Words) {
    return Arguments = std::move(Words), *this;
  }
};

struct GuardedResult {
  int ExitCode = -1;  // when it exited
  int Signal = 0;     // when a signal ended it
  bool TimedOut = false;
  std::string Output;  // standard output, or the terminal's bytes
  std::string Errors;  // standard error (sanitizer reports land here)

  // One of the program's own endings: 0, 1, 130 or 255, in time.
  bool EndedAsProgram() const {
    return !TimedOut && Signal == 0 &&
           (ExitCode == 0 || ExitCode == 1 || ExitCode == 130 || ExitCode == 255);
  }
  std::string Describe() const;
};

// The program started in Directory, running on while the test acts on it.
class RunningQuarnel {
 public:
  RunningQuarnel(const std::string& Directory, const GuardedRun& How);
  ~RunningQuarnel();
  RunningQuarnel(const RunningQuarnel&) = delete;
  RunningQuarnel& operator=(const RunningQuarnel&) = delete;

  pid_t Pid() const { return Pid_; }
  void Signal(int Number) const;
  // Types Keys on its terminal (with GuardedRun::Terminal).
  void Type(const std::string& Keys) const;
  // The terminal's master side, open until this is destroyed.
  int TerminalFd() const { return Terminal_ ? OutputFd_ : -1; }
  // With GuardedRun::OutputUnread: how many bytes wait in the pipe of its
  // standard output.
  int OutputPipeUnread() const;
  // Takes what it has written so far, without waiting.
  const std::string& OutputSoFar();
  // Waits until it ends or the time limit has passed (then kills it).
  GuardedResult Finish();

 private:
  void Drain(int TimeoutMilliseconds);
  bool Draining() const { return !OutputEnded_ || !ErrorEnded_; }

  std::string CopyDirectory_;  // of the program's copy, removed at the end
  pid_t Pid_ = -1;
  int OutputFd_ = -1;
  int ErrorFd_ = -1;
  int UnreadFd_ = -1;
  bool Terminal_ = false;
  bool OutputEnded_ = false;
  bool ErrorEnded_ = false;
  std::chrono::steady_clock::time_point Deadline_;
  GuardedResult Result_;
  bool Finished_ = false;
};

GuardedResult RunGuarded(const std::string& Directory, const GuardedRun& How = {});

// Whether the tests run as root, and can so run the binary as another user.
bool RunningAsRoot();
// The user that the tests run the binary as when they need an ordinary one.
inline constexpr uid_t NobodyId = 65534;

// Whether this build is instrumented by AddressSanitizer (which reserves
// more address space than a memory limit allows).
bool BuiltWithAddressSanitizer();

}  // namespace quarnel

#endif
