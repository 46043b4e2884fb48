#ifndef QUARNEL_CONSOLE_COMMAND_TAIL_AS_READ_H
#define QUARNEL_CONSOLE_COMMAND_TAIL_AS_READ_H

// The command-line tail, whose being empty or not decides the closing
// countdown.

#include <string>
#include <string_view>

namespace quarnel {

// The tail as the program reads it: the spaces at its start skipped, a-z
// turned into A-Z; spaces at its end stay.
std::string CommandTailAsRead(std::string_view Typed);

}  // namespace quarnel

#endif
