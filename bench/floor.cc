// The floor of a conversion: only the work that no program doing the job can
// avoid, on an area made by quarnel_make_area. Run in the area's directory it
// reads DESCRIPT.ION, opens and closes the host file that each line names
// (the area names host files in lower case, so it lower-cases the name
// instead of looking it up), and writes the line with CR LF to FLOOR.BBS, or
// the name and " not found" to FLOOR.ERR when the file is missing. No name
// form, no wrapping, no console.
//
//   quarnel_floor [--listing | --index] [--in-place]
//
// Each output is written to a new file, put on the disk (fsync) and renamed
// over the old one, and the directory is put on the disk after both renames:
// the least that leaves a whole output after any end of the run. With
// --in-place the outputs are emptied and written in place with nothing put
// on the disk, the floor of a program that need not keep its old outputs.
//
// With --listing it first reads the directory's listing once and keeps
// nothing of it: the least that finding host names in any letter case costs
// (the lookups themselves not counted). With --index it keeps the names of
// the listing that hold an upper-case letter in a hash table by their
// upper-case form, and opens the name it finds there, else the name in
// lower case: the least that an area of mixed-case host names costs.

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quarnel::bench {
namespace {

constexpr std::size_t BufferSize = 64 * 1024;

[[noreturn]] void Fail(const char* What) {
  std::fprintf(stderr, "quarnel_floor: %s: %s\n", What, std::strerror(errno));
  std::exit(1);
}

// How the outputs reach their names.
enum class Outputs { Replaced, InPlace };

// Buffered output to a file that the floor creates, as the program does:
// under a new name that takes the output's at Finish, or in place.
class Output {
 public:
  Output(const char* Name, Outputs Way)
      : Name_(Name),
        Written_(Way == Outputs::Replaced ? std::string(".") + Name + ".new" : Name),
        Fd_(open(Written_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)),
        Data_(std::make_unique_for_overwrite<char[]>(BufferSize)) {
    if (Fd_ < 0) Fail(Name);
  }
  ~Output() { close(Fd_); }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  void Write(std::string_view Bytes) {
    if (Bytes.size() > BufferSize - Used_) Flush();
    std::memcpy(Data_.get() + Used_, Bytes.data(), Bytes.size());
    Used_ += Bytes.size();
  }
  // Writes out what is buffered; a new file is then put on the disk and
  // takes the output's name.
  void Finish() {
    Flush();
    if (Written_ == Name_) return;
    if (fsync(Fd_) != 0) Fail("fsync");
    if (rename(Written_.c_str(), Name_.c_str()) != 0) Fail("rename");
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
  std::string Name_;
  std::string Written_;
  int Fd_;
  std::unique_ptr<char[]> Data_;
  std::size_t Used_ = 0;
};

// Puts the current directory, with the outputs' new names, on the disk.
void SettleDirectory() {
  const int Directory = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Directory < 0 || fsync(Directory) != 0) Fail("directory");
  close(Directory);
}

// Looked up by a view of the line, without a string made for it.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view Name) const {
    return std::hash<std::string_view>()(Name);
  }
};

// The host names that hold an upper-case letter, by their upper-case form.
using MixedCaseNames = std::unordered_map<std::string, std::string, NameHash, std::equal_to<>>;

// One line: the probe and the line written. Lines are far shorter than the
// buffers, as in the areas the benchmark makes.
void Convert(std::string_view Line, const MixedCaseNames& Mixed, Output& Listing, Output& Errors) {
  if (Line.empty()) return;
  const std::size_t Space = Line.find(' ');
  const std::string_view Name = Line.substr(0, Space);
  char HostName[256];
  if (Name.size() >= sizeof HostName) return;
  const char* Opened = HostName;
  if (auto Found = Mixed.empty() ? Mixed.end() : Mixed.find(Name); Found != Mixed.end()) {
    Opened = Found->second.c_str();
  } else {
    for (std::size_t I = 0; I < Name.size(); ++I) {
      const char C = Name[I];
      HostName[I] = C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
    }
    HostName[Name.size()] = '\0';
  }
  const int Fd = open(Opened, O_RDONLY | O_CLOEXEC);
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

// The names of the listing that hold an upper-case letter.
MixedCaseNames ReadMixedCaseNames() {
  DIR* Directory = opendir(".");
  if (Directory == nullptr) Fail("opendir");
  MixedCaseNames Names;
  while (const dirent* Next = readdir(Directory)) {
    std::string Name(Next->d_name);
    std::string Upper = Name;
    bool HasUpper = false;
    for (char& C : Upper) {
      HasUpper = HasUpper || (C >= 'A' && C <= 'Z');
      if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
    }
    if (HasUpper) Names.emplace(std::move(Upper), std::move(Name));
  }
  closedir(Directory);
  return Names;
}

enum class Lookup { None, Listing, Index };

int RunFloor(Lookup Names, Outputs Way) {
  if (Names == Lookup::Listing && ReadListing() == 0) Fail("empty listing");
  const MixedCaseNames Mixed = Names == Lookup::Index ? ReadMixedCaseNames() : MixedCaseNames();
  const int Input = open("DESCRIPT.ION", O_RDONLY | O_CLOEXEC);
  if (Input < 0) Fail("DESCRIPT.ION");
  Output Listing("FLOOR.BBS", Way);
  Output Errors("FLOOR.ERR", Way);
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
      Convert(Line, Mixed, Listing, Errors);
      Rest.remove_prefix(End + 1);
    }
    if (Got == 0) {
      Convert(Rest, Mixed, Listing, Errors);
      break;
    }
    if (Rest.size() == BufferSize) Fail("line too long");
    std::memmove(Buffer.get(), Rest.data(), Rest.size());
    Kept = Rest.size();
  }
  close(Input);
  Listing.Finish();
  Errors.Finish();
  if (Way == Outputs::Replaced) SettleDirectory();
  return 0;
}

}  // namespace
}  // namespace quarnel::bench

int main(int ArgumentCount, char** Arguments) {
  using quarnel::bench::Lookup;
  using quarnel::bench::Outputs;
  Lookup Names = Lookup::None;
  Outputs Way = Outputs::Replaced;
  for (int Index = 1; Index < ArgumentCount; ++Index) {
    const std::string_view Option = Arguments[Index];
    if (Option == "--listing" && Names == Lookup::None) {
      Names = Lookup::Listing;
    } else if (Option == "--index" && Names == Lookup::None) {
      Names = Lookup::Index;
    } else if (Option == "--in-place" && Way == Outputs::Replaced) {
      Way = Outputs::InPlace;
    } else {
      std::fprintf(stderr, "usage: quarnel_floor [--listing | --index] [--in-place]\n");
      return 2;
    }
  }
  return quarnel::bench::RunFloor(Names, Way);
}
