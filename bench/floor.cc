// The floor of a conversion: only the work that no program doing the job can
// avoid, on an area made by quarnel_make_area. Run in the area's directory it
// reads DESCRIPT.ION, opens and closes the host file that each line names
// (the area names host files in lower case, so it lower-cases the name
// instead of looking it up), and writes the line with CR LF to FLOOR.BBS, or
// the name and " not found" to FLOOR.ERR when the file is missing. No name
// form, no wrapping, no console.
//
//   quarnel_floor [--listing]
//
// With --listing it first reads the directory's listing once and keeps
// nothing of it: the least that finding host names in any letter case costs
// (the lookups themselves not counted).

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace quarnel::bench {
namespace {

constexpr std::size_t BufferSize = 64 * 1024;

[[noreturn]] void Fail(const char* What) {
  std::fprintf(stderr, "quarnel_floor: %s: %s\n", What, std::strerror(errno));
  std::exit(1);
}

// Buffered output to a file that the floor creates, as the program does.
class Output {
 public:
  explicit Output(const char* Name)
      : Fd_(open(Name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)),
        Data_(std::make_unique_for_overwrite<char[]>(BufferSize)) {
    if (Fd_ < 0) Fail(Name);
  }
  ~Output() {
    Flush();
    close(Fd_);
  }
  void Write(std::string_view Bytes) {
    if (Bytes.size() > BufferSize - Used_) Flush();
    std::memcpy(Data_.get() + Used_, Bytes.data(), Bytes.size());
    Used_ += Bytes.size();
  }

 private:
  void Flush() {
    std::size_t Done = 0;
    while (Done < Used_) {
      const ssize_t Written = write(Fd_, Data_.get() + Done, Used_ - Done);
      if (Written <= 0) Fail("write");
      Done += static_cast<std::size_t>(Written);
    }
    Used_ = 0;
  }
  int Fd_;
  std::unique_ptr<char[]> Data_;
  std::size_t Used_ = 0;
};

// One line: the probe and the line written. Lines are far shorter than the
// buffers, as in the areas the benchmark makes.
void Convert(std::string_view Line, Output& Listing, Output& Errors) {
  if (Line.empty()) return;
  const std::size_t Space = Line.find(' ');
  const std::string_view Name = Line.substr(0, Space);
  char HostName[256];
  if (Name.size() >= sizeof HostName) return;
  for (std::size_t I = 0; I < Name.size(); ++I) {
    const char C = Name[I];
    HostName[I] = C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
  }
  HostName[Name.size()] = '\0';
  const int Fd = open(HostName, O_RDONLY | O_CLOEXEC);
  if (Fd >= 0) {
    close(Fd);
    Listing.Write(Line);
    Listing.Write("\r\n");
    return;
  }
  Errors.Write(Name);
  Errors.Write(" not found\r\n");
}

// Reads the listing of the current directory through; the number of entries.
std::size_t ReadListing() {
  DIR* Directory = opendir(".");
  if (Directory == nullptr) Fail("opendir");
  std::size_t Entries = 0;
  while (readdir(Directory) != nullptr) ++Entries;
  closedir(Directory);
  return Entries;
}

int RunFloor(bool WithListing) {
  if (WithListing && ReadListing() == 0) Fail("empty listing");
  const int Input = open("DESCRIPT.ION", O_RDONLY | O_CLOEXEC);
  if (Input < 0) Fail("DESCRIPT.ION");
  Output Listing("FLOOR.BBS");
  Output Errors("FLOOR.ERR");
  auto Buffer = std::make_unique_for_overwrite<char[]>(BufferSize);
  std::size_t Kept = 0;  // bytes of an unfinished line at the buffer's start
  for (;;) {
    const ssize_t Got = read(Input, Buffer.get() + Kept, BufferSize - Kept);
    if (Got < 0) Fail("read");
    const std::size_t Filled = Kept + static_cast<std::size_t>(Got);
    std::string_view Rest(Buffer.get(), Filled);
    for (std::size_t End; (End = Rest.find('\n')) != std::string_view::npos;) {
      std::string_view Line = Rest.substr(0, End);
      if (!Line.empty() && Line.back() == '\r') Line.remove_suffix(1);
      Convert(Line, Listing, Errors);
      Rest.remove_prefix(End + 1);
    }
    if (Got == 0) {
      Convert(Rest, Listing, Errors);
      break;
    }
    if (Rest.size() == BufferSize) Fail("line too long");
    std::memmove(Buffer.get(), Rest.data(), Rest.size());
    Kept = Rest.size();
  }
  close(Input);
  return 0;
}

}  // namespace
}  // namespace quarnel::bench

int main(int ArgumentCount, char** Arguments) {
  const bool WithListing = ArgumentCount == 2 && std::string_view(Arguments[1]) == "--listing";
  if (ArgumentCount > 2 || (ArgumentCount == 2 && !WithListing)) {
    std::fprintf(stderr, "usage: quarnel_floor [--listing]\n");
    return 2;
  }
  return quarnel::bench::RunFloor(WithListing);
}
