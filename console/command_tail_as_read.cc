/*
 * Turns a typed command tail into the form the program reads.
 */
#include "console/command_tail_as_read.h"

#include <algorithm>

namespace quarnel {

std::string CommandTailAsRead(std::string_view Typed) {
  // For all spaces the search gives npos; substr would throw on it, so it is clamped to the size.
  std::string Tail(Typed.substr(std::min(Typed.find_first_not_of(' '), Typed.size())));
  for (char& C : Tail)
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 32);
  return Tail;
}

}  // namespace quarnel
