/*
 * Looks up each key's string in the terminal description and collects the ones present.
 */
#include "system/posix/terminfo_keys.h"

#include <curses.h>
#include <term.h>

#include "system/text/key_sequences.h"

namespace quarnel {

std::vector<KeyBinding> TerminfoKeyBindings(int TerminalFd) {
  std::vector<KeyBinding> Bindings;
  int Error = 0;
  if (setupterm(nullptr, TerminalFd, &Error) != OK) return Bindings;
  for (const TerminfoKey& Key : TerminfoKeys()) {
    const char* Bytes = tigetstr(const_cast<char*>(Key.Capability));
    // tigetstr gives null for an absent string and -1 for a name that is no string capability.
    if (Bytes != nullptr && Bytes != reinterpret_cast<char*>(-1))
      Bindings.push_back({Bytes, std::string(Key.Key)});
  }
  del_curterm(cur_term);
  return Bindings;
}

}  // namespace quarnel
