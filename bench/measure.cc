// Runs one program and reports what it cost, as the kernel accounts it for
// the finished child (wait4): wall time, peak resident memory, user and
// system time, exit status. The launcher is small, so the memory that the
// child holds before it execs (counted in its peak) is far below any
// program's own; a launcher such as a Python interpreter would not be.
//
//   quarnel_measure DIR STDOUT PROGRAM [ARGUMENT...]
//
// The child runs in DIR with standard input from /dev/null and standard
// output to the file STDOUT (created or emptied). Prints one line of
// key=value pairs; the exit code is 0 when the child could be run at all.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

double Seconds(const timespec& Time) {
  return static_cast<double>(Time.tv_sec) + static_cast<double>(Time.tv_nsec) * 1e-9;
}

double Seconds(const timeval& Time) {
  return static_cast<double>(Time.tv_sec) + static_cast<double>(Time.tv_usec) * 1e-6;
}

// In the child: only async-signal-safe calls until exec.
[[noreturn]] void StartChild(const char* Directory, const char* Output, char** Argv) {
  const int Input = open("/dev/null", O_RDONLY);
  const int Out = open(Output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (Input < 0 || Out < 0 || chdir(Directory) != 0 || dup2(Input, STDIN_FILENO) < 0 ||
      dup2(Out, STDOUT_FILENO) < 0)
    _exit(126);
  close(Input);
  close(Out);
  execv(Argv[0], Argv);
  _exit(127);
}

}  // namespace

int main(int ArgumentCount, char** Arguments) {
  if (ArgumentCount < 4) {
    std::fprintf(stderr, "usage: quarnel_measure DIR STDOUT PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  std::fflush(stdout);
  timespec Start;
  timespec End;
  clock_gettime(CLOCK_MONOTONIC, &Start);
  const pid_t Child = fork();
  if (Child < 0) {
    std::fprintf(stderr, "quarnel_measure: fork: %s\n", std::strerror(errno));
    return 1;
  }
  if (Child == 0) StartChild(Arguments[1], Arguments[2], Arguments + 3);
  int Status = 0;
  rusage Usage{};
  while (wait4(Child, &Status, 0, &Usage) < 0) {
    if (errno != EINTR) {
      std::fprintf(stderr, "quarnel_measure: wait4: %s\n", std::strerror(errno));
      return 1;
    }
  }
  clock_gettime(CLOCK_MONOTONIC, &End);
  const int Code = WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
  std::printf("seconds=%.6f maxrss_kib=%ld user=%.6f system=%.6f status=%d\n",
              Seconds(End) - Seconds(Start), Usage.ru_maxrss, Seconds(Usage.ru_utime),
              Seconds(Usage.ru_stime), Code);
  return 0;
}
