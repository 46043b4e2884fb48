/*
 * Builds the command that starts the tested program, as an argument vector or as one shell line,
 * from the emulator's words and the program's path.
 */
#include "tests/program_command_fixture.h"

#include <cstdlib>
#include <string_view>

namespace quarnel {
namespace {

// The build gives the emulator's words apart by '|' (none in a native build).
std::vector<std::string> EmulatorWords() {
  // "a|b" gives a and b; an empty setting gives no words, and a '|' at the very end adds no empty
  // one.
  std::vector<std::string> Words;
  std::string_view Rest = QUARNEL_EMULATOR;
  while (!Rest.empty()) {
    const std::size_t Bar = Rest.find('|');
    Words.emplace_back(Rest.substr(0, Bar));
    Rest = Bar == std::string_view::npos ? std::string_view() : Rest.substr(Bar + 1);
  }
  return Words;
}

// Single quotes cannot hold a single quote, so each one closes, adds \' and reopens: it's becomes
// 'it'\''s'.
std::string ShellQuoted(const std::string& Word) {
  std::string Quoted = "'";
  for (const char Byte : Word) Quoted += Byte == '\'' ? std::string("'\\''") : std::string(1, Byte);
  return Quoted + "'";
}

}  // namespace

const char* TestedProgram() {
  const char* Named = std::getenv("QUARNEL_TESTED_PROGRAM");
  // A variable that is set but empty counts as unset.
  return Named && *Named ? Named : QUARNEL_BUILT_PROGRAM;
}

std::vector<std::string> CommandStarting(const std::string& Binary) {
  std::vector<std::string> Command = EmulatorWords();
  Command.push_back(Binary);
  return Command;
}

std::string ShellCommandStarting(const std::string& Binary) {
  std::string Line;
  for (const std::string& Word : CommandStarting(Binary))
    Line += (Line.empty() ? "" : " ") + ShellQuoted(Word);
  return Line;
}

bool StartedThroughEmulator() { return !EmulatorWords().empty(); }

}  // namespace quarnel
