/*
 * Notes SIGINT in a flag, which Take reads and clears, and puts the earlier handling back when the
 * watch ends.
 */
#include "system/break_signal.h"

#include <csignal>

namespace quarnel {
namespace {

volatile std::sig_atomic_t BreakSeen = 0;
struct sigaction Previous {};

extern "C" void NoteBreak(int) { BreakSeen = 1; }

}  // namespace

BreakSignalWatch::BreakSignalWatch() {
  struct sigaction Action {};
  Action.sa_handler = NoteBreak;
  sigemptyset(&Action.sa_mask);
  sigaction(SIGINT, &Action, &Previous);
}

BreakSignalWatch::~BreakSignalWatch() { sigaction(SIGINT, &Previous, nullptr); }

bool BreakSignalWatch::Take() {
  if (!BreakSeen) return false;
  // Interrupts that came before this line count as one.
  BreakSeen = 0;
  return true;
}

}  // namespace quarnel
