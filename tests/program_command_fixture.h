#ifndef QUARNEL_TESTS_PROGRAM_COMMAND_FIXTURE_H
#define QUARNEL_TESTS_PROGRAM_COMMAND_FIXTURE_H

// For tests that start the built program: the command that starts it. A
// cross build's program is started through the emulator that runs the
// tests, since the kernel need not know how to start a foreign program.
// The program is the build's own unless QUARNEL_TESTED_PROGRAM names
// another, such as a package's, so that the suites try what ships.

#include <string>
#include <vector>

namespace quarnel {

// The program the suites start: QUARNEL_TESTED_PROGRAM if set, else the build's.
const char* TestedProgram();

// The suites name the program so, wherever they take it.
#define QUARNEL_BINARY (::quarnel::TestedProgram())

// The emulator's words, if any, then Binary: an argument vector's start.
std::vector<std::string> CommandStarting(const std::string& Binary = TestedProgram());

// The same as one line for the shell, each word quoted.
std::string ShellCommandStarting(const std::string& Binary = TestedProgram());

// Whether the program runs under an emulator.
bool StartedThroughEmulator();

}  // namespace quarnel

#endif
