#ifndef QUARNEL_CONVERSION_COMMAND_LINE_QUERY_H
#define QUARNEL_CONVERSION_COMMAND_LINE_QUERY_H

// The questions a command-line tail can ask (--help, --version) and their answers.

#include <string>
#include <string_view>

namespace quarnel {

// The version line that --version prints. QUARNEL_RELEASE comes from the
// build, which keeps the release in one place.
inline constexpr std::string_view VersionLine = "quarnel " QUARNEL_RELEASE "\n";

// What the program prints instead of running when the whole command tail
// asks a question: the usage text for "--help", "-h" or "/?", the version
// line for "--version". Empty for any other tail, "--HELP" or "--help /Q"
// among them, which then keeps its meaning for the countdown.
std::string_view AnswerToQuery(std::string_view CommandTail);

// The complaint about a tail the program cannot run with, for standard
// error: in the long-name mode, a code page it does not know. Empty for any
// other tail.
std::string UsageErrorOf(std::string_view CommandTail);

}  // namespace quarnel

#endif
