/*
 * Gives tests a throwaway directory and runs the program in it as a child process. A test writes
 * its input files into the area, passes the area's path to RunQuarnel and reads the outputs back
 * while the area still lives, as its destructor deletes them.
 */
#include "tests/binary_fixture.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/program_command_fixture.h"

namespace quarnel {

TemporaryArea::TemporaryArea() {
  std::string Template = (std::filesystem::temp_directory_path() / "quarnel-area-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in place, so Path_ is taken only afterwards.
  if (!mkdtemp(Template.data())) throw std::runtime_error("mkdtemp");
  Path_ = Template;
}

TemporaryArea::~TemporaryArea() {
  std::error_code Ignored;
  // A test may have taken permissions from the area, and remove_all must be able to list and empty
  // it. The error codes keep the destructor from throwing.
  std::filesystem::permissions(Path_, std::filesystem::perms::owner_all, Ignored);
  std::filesystem::remove_all(Path_, Ignored);
}

void TemporaryArea::Write(const std::string& Name, const std::string& Content) const {
  std::ofstream(*this / Name, std::ios::binary) << Content;
}

std::string TemporaryArea::Read(const std::string& Name) const {
  // A missing file reads as an empty string, just like an empty one; Exists tells them apart.
  std::ifstream File(*this / Name, std::ios::binary);
  std::stringstream Content;
  Content << File.rdbuf();
  return Content.str();
}

bool TemporaryArea::Exists(const std::string& Name) const {
  // The link itself is looked at, so a dangling one exists.
  return std::filesystem::exists(std::filesystem::symlink_status(*this / Name));
}

BinaryResult RunQuarnel(const std::string& Directory, const std::vector<std::string>& Arguments,
                        const std::string& StandardInput) {
  std::vector<std::string> Command = CommandStarting();
  Command.insert(Command.end(), Arguments.begin(), Arguments.end());
  std::vector<char*> Argv;
  Argv.reserve(Command.size() + 1);
  for (std::string& Word : Command) Argv.push_back(Word.data());
  Argv.push_back(nullptr);
  int Output[2];
  int Error[2];
  if (pipe(Output) != 0 || pipe(Error) != 0) throw std::runtime_error("pipe");
  const pid_t Child = fork();
  if (Child == 0) {
    // Opened before chdir, so a relative path counts from the caller's directory.
    const int Input = open(StandardInput.c_str(), O_RDONLY);
    dup2(Input, 0);
    dup2(Output[1], 1);
    dup2(Error[1], 2);
    close(Output[0]);
    close(Error[0]);
    if (chdir(Directory.c_str()) != 0) _exit(126);
    execv(Argv[0], Argv.data());
    _exit(127);
  }
  // read reports the end only once every write end is closed, the parent's copies included.
  close(Output[1]);
  close(Error[1]);
  BinaryResult Result;
  char Buffer[4096];
  ssize_t Count;
  while ((Count = read(Output[0], Buffer, sizeof Buffer)) > 0)
    Result.StandardOutput.append(Buffer, static_cast<std::size_t>(Count));
  close(Output[0]);
  // The program says little on standard error, all of it after its output.
  while ((Count = read(Error[0], Buffer, sizeof Buffer)) > 0)
    Result.StandardError.append(Buffer, static_cast<std::size_t>(Count));
  close(Error[0]);
  int Status = 0;
  waitpid(Child, &Status, 0);
  // An end by signal 6 gives 134.
  Result.ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
  return Result;
}

}  // namespace quarnel
