#ifndef QUARNEL_SYSTEM_POSIX_TERMINFO_KEYS_H
#define QUARNEL_SYSTEM_POSIX_TERMINFO_KEYS_H

// The key strings of the terminal description, for the key decoder.

#include <vector>

#include "system/text/key_decoder.h"

namespace quarnel {

// The key strings that the terminal description of TERM gives for the keys
// whose meaning is the same on every terminal; empty when there is none.
std::vector<KeyBinding> TerminfoKeyBindings(int TerminalFd);

}  // namespace quarnel

#endif
