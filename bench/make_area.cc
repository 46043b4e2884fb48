// Makes a file area for the benchmark: host files with lower-case 8.3 names
// and a DESCRIPT.ION that names them in upper case, each with a description
// of 2 to 20 words. About 5 % of the named files are left out, so the run
// finds them missing. The same arguments always give the same area.
//
//   quarnel_make_area DIR FILES RECORDS
//
//   quarnel_make_area --mixed-case DIR FILES RECORDS
//
//   quarnel_make_area --crafted DIR FILES RECORDS
//
// DIR must exist and be empty. File I (0 <= I < FILES) gets a name of its
// own; record R names file R mod FILES. Prints one line of key=value counts.
// With --mixed-case the host names have a capital at the start of the
// extension ("k3j9x0ab.Zip"), so that the program must keep each of them in
// its directory index; the floor, which lower-cases names, cannot open them.
// With --crafted the host names are upper-case names of one family that
// shares a fold of its key bytes (testing/colliding_names_fixture.h), as an
// uploader could choose them to slow an index hashed that way.

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "testing/colliding_names_fixture.h"

namespace quarnel::bench {
namespace {

constexpr std::uint64_t NameSpace = 2821109907456ull;  // 36^8 base names.
// Coprime to 36, so multiplying by it is a one-to-one scramble of NameSpace.
constexpr std::uint64_t NameScramble = 2654435761ull;
constexpr std::string_view NameDigits = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::array<std::string_view, 8> Extensions = {"zip", "arj", "lzh", "txt",
                                                        "exe", "gif", "doc", "rar"};
constexpr unsigned MissingOneIn = 20;

std::uint64_t Mix(std::uint64_t X) {  // splitmix64's finaliser
  X += 0x9E3779B97F4A7C15ull;
  X = (X ^ (X >> 30)) * 0xBF58476D1CE4E5B9ull;
  X = (X ^ (X >> 27)) * 0x94D049BB133111EBull;
  return X ^ (X >> 31);
}

// The host name of file Index: eight base characters, a dot, an extension.
std::string HostName(std::uint64_t Index) {
  std::uint64_t Code = (Index * NameScramble) % NameSpace;
  std::string Name(8, ' ');
  for (char& C : Name) {
    C = NameDigits[Code % 36];
    Code /= 36;
  }
  Name += '.';
  Name += Extensions[Mix(Index) % Extensions.size()];
  return Name;
}

std::string MixedCase(std::string Name) {
  char& Extension = Name[Name.find('.') + 1];
  Extension = static_cast<char>(Extension - 'a' + 'A');
  return Name;
}

enum class NameKind { Lower, Mixed, Crafted };

// The host name of file Index in an area of that kind of names.
std::string NameOf(std::uint64_t Index, NameKind Kind, const std::vector<std::string>& Crafted) {
  switch (Kind) {
    case NameKind::Mixed: return MixedCase(HostName(Index));
    case NameKind::Crafted: return Crafted[Index];
    default: return HostName(Index);
  }
}

bool IsMissing(std::uint64_t Index) { return Mix(Index ^ 0x5A5A5A5Aull) % MissingOneIn == 0; }

std::string UpperCase(std::string Text) {
  for (char& C : Text)
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
  return Text;
}

// A description of 2 to 20 words of 2 to 9 letters, the first capitalised.
void AppendDescription(std::string& Line, std::uint64_t Record) {
  std::uint64_t State = Mix(Record + 0x1234567ull);
  const unsigned Words = 2 + static_cast<unsigned>(State % 19);
  for (unsigned W = 0; W < Words; ++W) {
    State = Mix(State);
    const unsigned Letters = 2 + static_cast<unsigned>(State % 8);
    Line += ' ';
    for (unsigned L = 0; L < Letters; ++L) {
      State = Mix(State);
      char Letter = static_cast<char>('a' + State % 26);
      if (W == 0 && L == 0) Letter = static_cast<char>(Letter - 'a' + 'A');
      Line += Letter;
    }
  }
}

[[noreturn]] void Fail(const char* What, const std::string& Name) {
  std::fprintf(stderr, "quarnel_make_area: %s %s: %s\n", What, Name.c_str(), std::strerror(errno));
  std::exit(1);
}

class Writer {
 public:
  Writer(int DirectoryFd, const char* Name)
      : Fd_(openat(DirectoryFd, Name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)) {
    if (Fd_ < 0) Fail("cannot create", Name);
  }
  ~Writer() {
    Flush();
    close(Fd_);
  }
  void Write(std::string_view Bytes) {
    if (Buffer_.size() + Bytes.size() > Capacity) Flush();
    Buffer_ += Bytes;
    Bytes_ += Bytes.size();
  }
  std::uint64_t Bytes() const { return Bytes_; }

 private:
  static constexpr std::size_t Capacity = 1 << 20;
  void Flush() {
    std::size_t Done = 0;
    while (Done < Buffer_.size()) {
      const ssize_t Written = write(Fd_, Buffer_.data() + Done, Buffer_.size() - Done);
      if (Written <= 0) Fail("cannot write", "DESCRIPT.ION");
      Done += static_cast<std::size_t>(Written);
    }
    Buffer_.clear();
  }
  int Fd_;
  std::string Buffer_;
  std::uint64_t Bytes_ = 0;
};

std::uint64_t ParseCount(const char* Text) {
  char* End = nullptr;
  const unsigned long long Value = std::strtoull(Text, &End, 10);
  if (End == Text || *End != '\0' || Value == 0) {
    std::fprintf(stderr, "quarnel_make_area: not a count: %s\n", Text);
    std::exit(2);
  }
  return Value;
}

int MakeArea(const char* Directory, std::uint64_t Files, std::uint64_t Records, NameKind Kind) {
  const std::vector<std::string> Crafted =
      Kind == NameKind::Crafted ? CollidingNames(Files) : std::vector<std::string>();
  if (Crafted.size() < (Kind == NameKind::Crafted ? Files : 0)) {
    std::fprintf(stderr, "quarnel_make_area: the crafted family holds fewer names\n");
    return 2;
  }
  const int DirectoryFd = open(Directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (DirectoryFd < 0) Fail("cannot open", Directory);
  std::uint64_t Created = 0;
  for (std::uint64_t Index = 0; Index < Files; ++Index) {
    if (IsMissing(Index)) continue;
    const std::string Name = NameOf(Index, Kind, Crafted);
    const int Fd = openat(DirectoryFd, Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (Fd < 0) Fail("cannot create", Name);
    close(Fd);
    ++Created;
  }
  std::uint64_t Missing = 0;
  std::uint64_t Over45 = 0;
  std::uint64_t Over90 = 0;
  std::uint64_t Bytes = 0;
  {
    Writer Listing(DirectoryFd, "DESCRIPT.ION");
    std::string Line;
    for (std::uint64_t Record = 0; Record < Records; ++Record) {
      const std::uint64_t Index = Record % Files;
      Missing += IsMissing(Index) ? 1u : 0u;
      Line = UpperCase(NameOf(Index, Kind, Crafted));
      AppendDescription(Line, Record);
      Over45 += Line.size() > 45 ? 1u : 0u;
      Over90 += Line.size() > 90 ? 1u : 0u;
      Line += "\r\n";
      Listing.Write(Line);
    }
    Bytes = Listing.Bytes();
  }
  close(DirectoryFd);
  std::printf("files=%llu records=%llu missing=%llu over45=%llu over90=%llu bytes=%llu\n",
              static_cast<unsigned long long>(Created), static_cast<unsigned long long>(Records),
              static_cast<unsigned long long>(Missing), static_cast<unsigned long long>(Over45),
              static_cast<unsigned long long>(Over90), static_cast<unsigned long long>(Bytes));
  return 0;
}

}  // namespace
}  // namespace quarnel::bench

int main(int ArgumentCount, char** Arguments) {
  using quarnel::bench::NameKind;
  const std::string_view Option = ArgumentCount > 1 ? Arguments[1] : "";
  const NameKind Kind = Option == "--mixed-case" ? NameKind::Mixed
                        : Option == "--crafted"  ? NameKind::Crafted
                                                 : NameKind::Lower;
  const int Shift = Kind == NameKind::Lower ? 0 : 1;
  if (ArgumentCount != 4 + Shift) {
    std::fprintf(stderr, "usage: quarnel_make_area [--mixed-case | --crafted] DIR FILES RECORDS\n");
    return 2;
  }
  char** Counts = Arguments + 1 + Shift;
  return quarnel::bench::MakeArea(Counts[0], quarnel::bench::ParseCount(Counts[1]),
                                  quarnel::bench::ParseCount(Counts[2]), Kind);
}
