/*
 * Wraps the terminfo lookups so that callers meet one sign of absence for each kind of capability,
 * and turns sequences into strings ready to send, parameters first and padding removed after.
 */
#include "system/posix/terminfo_capability.h"

#include <cctype>

// Last: the terminal description's header defines many short lower-case
// macros.
#include <term.h>

namespace quarnel {

// A terminal emulator wants no delays.
std::string WithoutPadding(const char* Sequence) {
  std::string Plain;
  if (Sequence == nullptr) return Plain;
  for (const char* P = Sequence; *P;) {
    if (P[0] == '$' && P[1] == '<') {
      const char* End = P + 2;
      // The terminating zero stops this scan. Only a closed mark is skipped: "a$<5>b" gives "ab",
      // while an unclosed "$<5" is copied as it stands.
      while (*End && (std::isdigit(static_cast<unsigned char>(*End)) || *End == '.' ||
                      *End == '*' || *End == '/')) {
        ++End;
      }
      if (*End == '>') {
        P = End + 1;
        continue;
      }
    }
    Plain += *P++;
  }
  return Plain;
}

const char* Capability(const char* Name) {
  const char* Value = tigetstr(Name);
  // tigetstr returns -1 as a pointer for a name that is no string capability, and null for one
  // that is absent.
  if (Value == nullptr || Value == reinterpret_cast<const char*>(-1)) return nullptr;
  return Value;
}

// tigetflag gives -1 for a name that is not boolean, which must not count as true.
bool Flag(const char* Name) { return tigetflag(Name) > 0; }

int Number(const char* Name) { return tigetnum(Name); }

std::string WithParameter(const char* Sequence, int Value) {
  // tiparm's result lies in storage that a later call reuses; the returned string is a copy of its
  // own.
  return Sequence == nullptr ? std::string() : WithoutPadding(tiparm(Sequence, Value));
}

std::string WithParameters(const char* Sequence, int First, int Second) {
  return Sequence == nullptr ? std::string() : WithoutPadding(tiparm(Sequence, First, Second));
}

}  // namespace quarnel
