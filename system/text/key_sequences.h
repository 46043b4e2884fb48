#ifndef QUARNEL_SYSTEM_TEXT_KEY_SEQUENCES_H
#define QUARNEL_SYSTEM_TEXT_KEY_SEQUENCES_H

// The PC keyboard's keys that a terminal's bytes and sequences stand for, and the key
// capabilities of terminal descriptions that mean the same keys everywhere.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel {

// Keys are in the keyboard buffer's form: one character, the key's code, or
// two, 0 and the scan code, for a key without a character. An empty key is
// a sequence that names none.

// A key without a character.
std::string ScanKey(int Code);
// The PC's scan code for Alt with the key that gives Byte; 0 for none.
int AltScanCode(unsigned char Byte);
// A byte below 128 that begins no sequence.
std::string PlainKey(unsigned char Byte);

// ESC [ parameters final and ESC O parameters final, from the numbers of
// the parameters (-1 for an empty one). A modifier picks the PC's Alt code
// first, then Ctrl, then Shift.
std::string ControlSequenceKey(const std::vector<int>& Numbers, char Final);
std::string SingleShiftKey(const std::vector<int>& Numbers, char Final);
// The Linux console's F1..F5: ESC [ [ A..E.
std::string LinuxFunctionKey(char Final);

// A terminal description's key capability and the key it stands for.
struct TerminfoKey {
  const char* Capability;
  std::string_view Key;
};

// The key capabilities (kf1, kcuu1, khome, ...) whose meaning is the same in
// every terminal description, for building a KeyDecoder's extra bindings.
std::span<const TerminfoKey> TerminfoKeys();

}  // namespace quarnel

#endif
