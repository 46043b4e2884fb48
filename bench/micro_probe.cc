// The probe of the record loop: a DOS name opened and closed through the
// real file system, over a host directory of lower-case files, next to its
// parts (the name form, the directory index) and the bare host open/close
// that is its floor. Arguments are the number of host files.

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "system/dos/directory_index.h"
#include "system/dos/dos_file_view.h"
#include "system/dos/dos_path.h"
#include "system/failure.h"
#include "system/posix/directory_index_read.h"
#include "system/posix/file_host_posix.h"
#include "system/real_interrupts.h"
#include "testing/colliding_names_fixture.h"

namespace quarnel::bench {
namespace {

std::string HostName(std::size_t Index) {
  char Name[16];
  std::snprintf(Name, sizeof Name, "f%07zu.zip", Index % 10000000);
  return Name;
}

std::string DosName(std::size_t Index, char First = 'F') {
  std::string Name = HostName(Index);
  for (char& C : Name)
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
  Name[0] = First;
  return Name;
}

// A temporary host directory of Count empty files, removed at exit.
class HostArea {
 public:
  explicit HostArea(std::size_t Count) : Count_(Count) {
    const char* Temp = std::getenv("TMPDIR");
    Path_ = std::string(Temp != nullptr && *Temp != '\0' ? Temp : "/tmp") + "/quarnel-probe-XXXXXX";
    if (mkdtemp(Path_.data()) == nullptr) std::abort();
    Fd_ = open(Path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (std::size_t I = 0; I < Count; ++I) {
      const int File = openat(Fd_, HostName(I).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      if (File < 0) std::abort();
      close(File);
    }
  }
  ~HostArea() {
    for (std::size_t I = 0; I < Count_; ++I) unlinkat(Fd_, HostName(I).c_str(), 0);
    close(Fd_);
    rmdir(Path_.c_str());
  }
  HostArea(const HostArea&) = delete;
  HostArea& operator=(const HostArea&) = delete;

  const std::string& Path() const { return Path_; }
  int Fd() const { return Fd_; }

 private:
  std::size_t Count_;
  std::string Path_;
  int Fd_ = -1;
};

const HostArea& AreaOf(std::size_t Count) {
  static std::map<std::size_t, std::unique_ptr<HostArea>> Areas;
  auto& Area = Areas[Count];
  if (!Area) Area = std::make_unique<HostArea>(Count);
  return *Area;
}

// The files in a scattered order, as a listing names them.
std::size_t Scattered(std::size_t Step, std::size_t Count) { return (Step * 7919) % Count; }

std::vector<std::string> Names(std::size_t Count, char First) {
  std::vector<std::string> All;
  for (std::size_t Step = 0; Step < Count; ++Step)
    All.push_back(DosName(Scattered(Step, Count), First));
  return All;
}

void BenchProbeFound(benchmark::State& State) {
  const auto Count = static_cast<std::size_t>(State.range(0));
  RealInterrupts Breaks;
  DosFileView Files(std::make_unique<PosixFileHost>(AreaOf(Count).Path()), Breaks);
  const std::vector<std::string> Wanted = Names(Count, 'F');
  Files.OpenForReading(Wanted[0])->Close();  // reads the listing
  std::size_t Next = 0;
  for (auto _ : State) {
    Files.OpenForReading(Wanted[Next])->Close();
    Next = Next + 1 == Count ? 0 : Next + 1;
  }
  State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BenchProbeFound)->Arg(1000)->Arg(100000);

// A missing file raises its failure, which the record loop catches.
void BenchProbeMissing(benchmark::State& State) {
  const auto Count = static_cast<std::size_t>(State.range(0));
  RealInterrupts Breaks;
  DosFileView Files(std::make_unique<PosixFileHost>(AreaOf(Count).Path()), Breaks);
  const std::vector<std::string> Wanted = Names(Count, 'G');
  Files.OpenForReading(DosName(0))->Close();
  std::size_t Next = 0;
  for (auto _ : State) {
    try {
      Files.OpenForReading(Wanted[Next]);
    } catch (const Failure& Raised) {
      benchmark::DoNotOptimize(Raised.Code());
    }
    Next = Next + 1 == Count ? 0 : Next + 1;
  }
  State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BenchProbeMissing)->Arg(1000)->Arg(100000);

// The floor of the probe: the host name known, one open and one close.
void BenchHostOpenClose(benchmark::State& State) {
  const auto Count = static_cast<std::size_t>(State.range(0));
  const HostArea& Area = AreaOf(Count);
  std::vector<std::string> Wanted;
  for (std::size_t Step = 0; Step < Count; ++Step)
    Wanted.push_back(HostName(Scattered(Step, Count)));
  std::size_t Next = 0;
  for (auto _ : State) {
    const int Fd =
        openat(Area.Fd(), Wanted[Next].c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (Fd >= 0) close(Fd);
    Next = Next + 1 == Count ? 0 : Next + 1;
  }
  State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BenchHostOpenClose)->Arg(1000)->Arg(100000);

void BenchDosFullPath(benchmark::State& State) {
  const std::vector<std::string> Wanted = Names(1000, 'F');
  std::size_t Next = 0;
  for (auto _ : State) {
    std::string Path = DosFullPath(Wanted[Next]).Text();
    benchmark::DoNotOptimize(Path.data());
    Next = Next + 1 == Wanted.size() ? 0 : Next + 1;
  }
  State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BenchDosFullPath);

// An index over host names with a capital, each of which takes an entry (a
// lower-case regular file takes none); in its sorted form when Sorted.
DirectoryIndex IndexOf(std::size_t Count, bool Sorted) {
  std::vector<std::string> Hosts;
  Hosts.reserve(Count);
  for (std::size_t I = 0; I < Count; ++I)
    Hosts.push_back("F" + HostName(I).substr(1));  // f0000123.zip
  std::vector<ListedName> Listing;
  Listing.reserve(Count);
  for (const std::string& Host : Hosts) Listing.push_back({Host, DT_REG});
  return DirectoryIndex(Listing, Sorted ? 0 : DirectoryIndex::DefaultProbeBound);
}

// Arguments: the count, then 0 for the hashed form, 1 for the sorted one.
void BenchDirectoryIndexFind(benchmark::State& State) {
  const auto Count = static_cast<std::size_t>(State.range(0));
  const DirectoryIndex Index = IndexOf(Count, State.range(1) != 0);
  State.SetLabel(Index.Hashed() ? "hashed" : "sorted");
  const std::vector<std::string> Wanted = Names(Count, 'F');
  std::size_t Next = 0;
  for (auto _ : State) {
    benchmark::DoNotOptimize(Index.Find(Wanted[Next]));
    Next = Next + 1 == Count ? 0 : Next + 1;
  }
  State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BenchDirectoryIndexFind)->ArgsProduct({{100, 1000, 2000, 4000, 10000, 100000}, {0, 1}});

// Ordinary names against a family crafted to share one fold of their key
// bytes (testing/colliding_names_fixture.h), the same count of each: the
// index is built and every name found once, per name. Arguments: the count,
// then 0 for ordinary names, 1 for crafted ones.
std::vector<std::string> HostNamesOf(std::size_t Count, bool Crafted) {
  if (Crafted) return CollidingNames(Count);
  std::vector<std::string> Hosts;
  for (std::size_t I = 0; I < Count; ++I) Hosts.push_back("F" + HostName(I).substr(1));
  return Hosts;
}

void BenchDirectoryIndexBuildAndFind(benchmark::State& State) {
  const auto Count = static_cast<std::size_t>(State.range(0));
  const std::vector<std::string> Hosts = HostNamesOf(Count, State.range(1) != 0);
  std::vector<ListedName> Listing;
  for (const std::string& Host : Hosts) Listing.push_back({Host, DT_REG});
  for (auto _ : State) {
    const DirectoryIndex Index(Listing);
    for (const std::string& Host : Hosts) benchmark::DoNotOptimize(Index.Find(Host));
  }
  State.SetItemsProcessed(State.iterations() * static_cast<std::int64_t>(Count));
  State.SetLabel(State.range(1) != 0 ? "crafted" : "ordinary");
}
BENCHMARK(BenchDirectoryIndexBuildAndFind)
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);

// Reading a listing of lower-case files into the index, per host entry.
void BenchDirectoryIndexRead(benchmark::State& State) {
  const auto Count = static_cast<std::size_t>(State.range(0));
  const HostArea& Area = AreaOf(Count);
  for (auto _ : State) {
    std::optional<DirectoryIndex> Index = ReadDirectoryIndex(Area.Fd());
    benchmark::DoNotOptimize(Index->Size());
  }
  State.SetItemsProcessed(State.iterations() * static_cast<std::int64_t>(Count));
}
BENCHMARK(BenchDirectoryIndexRead)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quarnel::bench
