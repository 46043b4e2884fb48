#ifndef QUARNEL_SYSTEM_POSIX_TONE_POSIX_H
#define QUARNEL_SYSTEM_POSIX_TONE_POSIX_H

// Tones on a POSIX terminal: its bell, given pitch and length on the Linux console.

namespace quarnel {

// Whether the terminal named by TERM is the Linux console, whose bell can be
// given a pitch and a length.
bool TerminalIsLinuxConsole();

// Makes one tone heard on the terminal at TerminalFd, returning at once: on
// the Linux console its bell takes the tone's pitch (clamped to 21-32767 Hz)
// and length (clamped to 1-1999 ms) and rings; elsewhere the bell rings
// once. A tone below 21 Hz or shorter than half a millisecond is a rest and
// sends nothing. Fits TimedSpeaker's sounder, which keeps the timing.
void SoundTone(int TerminalFd, bool LinuxConsole, int Hertz, double Seconds);

// Gives the Linux console's bell its default pitch and length back, if
// SoundTone has changed them. For the end of the program.
void RestoreDefaultBell(int TerminalFd, bool LinuxConsole);

}  // namespace quarnel

#endif
