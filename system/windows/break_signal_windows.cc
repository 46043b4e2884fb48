// Ctrl-C and Ctrl-Break, and the console's requests to stop, on Windows.
// The console calls the handler on a thread of its own. Ctrl-C and
// Ctrl-Break are the program's Ctrl-Break. Closing the console window, logoff
// and shutdown end the process as soon as the handler returns, so the handler
// holds them for the few seconds Windows gives, while the program closes its
// files and ends by itself (EndBy), which ends the handler's thread too.
// They count as the POSIX hang-up (1) and termination (15) signals, so that
// the exit code is the one Linux shells show for the same stop.

#include "system/break_signal.h"

#include <windows.h>

#include <atomic>

#include "system/windows/break_event.h"

namespace quarnel {
namespace {

constexpr int HangUp = 1;
constexpr int Terminate = 15;
// Windows ends the process about five seconds after a close request.
constexpr DWORD StopGraceMilliseconds = 4500;

std::atomic<bool> BreakSeen{false};
std::atomic<int> StopSeen{0};
std::atomic<unsigned> Arrived{0};  // counted after the flag is set, before the event
HANDLE Wake = nullptr;

BOOL WINAPI NoteControl(DWORD Event) {
  switch (Event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      BreakSeen = true;
      Arrived.fetch_add(1);
      SetEvent(Wake);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      StopSeen = Event == CTRL_CLOSE_EVENT ? HangUp : Terminate;
      Arrived.fetch_add(1);
      SetEvent(Wake);
      ::Sleep(StopGraceMilliseconds);
      return TRUE;
    default: return FALSE;
  }
}

}  // namespace

HANDLE BreakEvent() { return Wake; }

BreakSignalWatch::BreakSignalWatch() {
  Wake = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(NoteControl, TRUE);
}

BreakSignalWatch::~BreakSignalWatch() { SetConsoleCtrlHandler(NoteControl, FALSE); }

// The event is reset before a flag is taken, so that a Ctrl-C that comes
// meanwhile sets it again; a flag left untaken sets it again too.
bool BreakSignalWatch::Take() {
  if (Wake) ResetEvent(Wake);
  const bool Seen = BreakSeen.exchange(false);
  if (Wake && StopSeen != 0) SetEvent(Wake);
  return Seen;
}

int BreakSignalWatch::TakeStop() {
  if (Wake) ResetEvent(Wake);
  const int Signal = StopSeen.exchange(0);
  if (Wake && BreakSeen) SetEvent(Wake);
  return Signal;
}

const std::atomic<unsigned>& BreakSignalWatch::Arrivals() { return Arrived; }

// Windows has no signal to end by: the exit code says it, as a POSIX shell
// would give it (128 and the signal).
void BreakSignalWatch::EndBy(int Signal) { ExitProcess(static_cast<UINT>(128 + Signal)); }

}  // namespace quarnel
