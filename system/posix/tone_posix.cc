/*
 * Turns a tone into bytes for the terminal: a plain bell or, on the Linux console, escape
 * sequences that set pitch and length before ringing. SoundTone records that it changed the bell,
 * and RestoreDefaultBell acts on that record and clears it, so repeated calls send one reset.
 */
#include "system/posix/tone_posix.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "system/posix/write_all.h"

namespace quarnel {
namespace {

constexpr int LowestHertz = 21;
constexpr int HighestHertz = 32767;
constexpr long LongestMilliseconds = 1999;  // the console ignores longer bells

// Set once the console's bell has been given another pitch or length.
bool BellChanged = false;

}  // namespace

bool TerminalIsLinuxConsole() {
  const char* Name = std::getenv("TERM");
  return Name != nullptr && std::string_view(Name) == "linux";
}

void SoundTone(int TerminalFd, bool LinuxConsole, int Hertz, double Seconds) {
  // Rounding decides what is a rest: 0.0004 s gives 0 and stays silent, 0.0006 s gives 1.
  const long Milliseconds = std::lround(Seconds * 1000.0);
  if (Hertz < LowestHertz || Milliseconds <= 0) return;
  if (!LinuxConsole) {
    WriteAll(TerminalFd, "\a");
    return;
  }
  const std::string Bell = "\033[10;" + std::to_string(std::min(Hertz, HighestHertz)) +
                           "]\033[11;" +
                           std::to_string(std::min(Milliseconds, LongestMilliseconds)) + "]\a";
  WriteAll(TerminalFd, Bell);
  BellChanged = true;
}

void RestoreDefaultBell(int TerminalFd, bool LinuxConsole) {
  if (!LinuxConsole || !BellChanged) return;
  WriteAll(TerminalFd, "\033[10]\033[11]");
  BellChanged = false;
}

}  // namespace quarnel
