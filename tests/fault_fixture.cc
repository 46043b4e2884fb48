/*
 * Builds the inputs of the fault tests and the outputs they are compared with. A test passes
 * LongList's text to UndisturbedRun for the expected files, then runs the same list under a fault.
 */
#include "tests/fault_fixture.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tests/guarded_run_fixture.h"

namespace quarnel {

std::string LongList(int Count, int First, bool WithMissing) {
  std::string List;
  for (int I = First; I < First + Count; ++I) {
    // Counted from 0, records 3, 10 and 17 name missing files. The number in the name keeps its
    // last three digits at most: record 1004 names gone4.zip.
    if (WithMissing && I % 7 == 3) {
      List += "gone" + std::to_string(I % 1000) + ".zip\r\n";
    } else {
      List += "a.txt record " + std::to_string(I) +
              " of a described file, long enough to wrap once\r\n";
    }
  }
  return List;
}

Outputs UndisturbedRun(const std::string& List) {
  TemporaryArea Area;
  Area.Write("DESCRIPT.ION", List);
  Area.Write("a.txt", "");
  const GuardedResult Result = RunGuarded(Area.Path());
  // EXPECT, as ASSERT's bare return does not compile in a function that returns a value.
  EXPECT_EQ(Result.ExitCode, 0) << Result.Describe();
  return {Area.Read("FILES.BBS"), Area.Read("FILESBBS.ERR")};
}

const std::map<std::string, std::string> OldOutputs = {{"FILES.BBS", "an old listing\r\n"},
                                                       {"FILESBBS.ERR", "old errors\r\n"}};

void WriteOldOutputs(const TemporaryArea& Area) {
  for (const auto& [Name, Content] : OldOutputs) Area.Write(Name, Content);
}

void MakeSocket(const std::string& Path) {
  const int Fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(Fd, 0);
  sockaddr_un Address{};
  Address.sun_family = AF_UNIX;
  // Strictly less, to leave room for the closing NUL that memcpy copies too.
  ASSERT_LT(Path.size(), sizeof Address.sun_path);
  std::memcpy(Address.sun_path, Path.c_str(), Path.size() + 1);
  ASSERT_EQ(bind(Fd, reinterpret_cast<sockaddr*>(&Address), sizeof Address), 0)
      << std::strerror(errno);
  close(Fd);
}

}  // namespace quarnel
