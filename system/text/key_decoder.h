#ifndef QUARNEL_SYSTEM_TEXT_KEY_DECODER_H
#define QUARNEL_SYSTEM_TEXT_KEY_DECODER_H

// The key decoder: terminal bytes, as they come, into PC keyboard keys.

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel {

// The bytes a terminal sends for one key, and the key they stand for in the
// form the keyboard buffer gives it.
struct KeyBinding {
  std::string Bytes;
  std::string Key;
};

// Turns the bytes a terminal sends into the keys of a PC keyboard buffer: one
// character, the key's code, for a key that has one; two characters, 0 and
// the scan code, for a key that has none (function, cursor and editing keys,
// Alt combinations).
//
// It knows the sequences of the common terminals without help (xterm and its
// family, VT220, the Linux console, rxvt, screen and tmux). A modifier picks
// the PC's Alt code first, then Ctrl, then Shift, and a combination the PC
// has no code for gives the plain key; ESC and a character is Alt with it. A
// UTF-8 character gives its code page 437 code, or is dropped whole.
//
// Bytes that may begin a longer key wait for more or for EndPause, which
// makes a lone ESC the Escape key, ESC [ and ESC O Alt+[ and Alt+O, and drops
// anything else unfinished. A sequence that names no key is dropped whole;
// one broken off by a control byte is dropped up to that byte, which then
// counts as a key of its own.
class KeyDecoder {
 public:
  KeyDecoder() = default;
  // Extra sequences, such as the terminal description's key strings, tried
  // before the built-in ones; the longest that matches wins. Only sequences
  // of two or more bytes that begin with ESC are taken: single bytes keep
  // their fixed meanings.
  explicit KeyDecoder(std::vector<KeyBinding> Extra);

  // Adds the bytes that have come and decodes what they complete.
  void Feed(std::string_view Bytes);
  // The pause after the last bytes has passed: settles what is pending.
  void EndPause();

  // The next decoded key, oldest first; empty when none is ready.
  std::string TakeKey();
  bool HasKey() const { return !Keys_.empty(); }
  // Whether bytes of an unfinished key are held.
  bool Pending() const { return !Bytes_.empty(); }

 private:
  void Decode(bool Settle);
  // Each decodes the key at the front of the pending bytes and gives the
  // number of bytes used; 0 (only when not settling) means that more are
  // needed.
  std::size_t Step(bool Settle);
  std::size_t StepExtra(bool Settle, bool& Matched);
  std::size_t StepEscape(bool Settle);
  std::size_t StepControlSequence(bool Settle);
  std::size_t StepLinuxFunctionKey(bool Settle);
  std::size_t StepUtf8(bool Settle);
  void Emit(std::string Key);

  std::vector<KeyBinding> Extra_;
  std::string Bytes_;
  std::deque<std::string> Keys_;
};

}  // namespace quarnel

#endif
