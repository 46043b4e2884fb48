#ifndef QUARNEL_TESTS_PROGRAM_COMMAND_FIXTURE_H
#define QUARNEL_TESTS_PROGRAM_COMMAND_FIXTURE_H

// For tests that start the built program: the command that starts it. A
// cross build's program is started through the emulator that runs the
// tests, since the kernel need not know how to start a foreign program.

#include <string>
#include <vector>

namespace quarnel {

// The emulator's words, if any, then Binary: an argument vector's start.
std::vector<std::string> CommandStarting(const std::string& Binary = QUARNEL_BINARY);

// The same as one line for the shell, each word quoted.
std::string ShellCommandStarting(const std::string& Binary = QUARNEL_BINARY);

// Whether the program runs under an emulator.
bool StartedThroughEmulator();

}  // namespace quarnel

#endif
