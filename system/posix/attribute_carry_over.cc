#include "system/posix/attribute_carry_over.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "system/posix/retried_call.h"

namespace quarnel {
namespace {

// The names of Fd's extended attributes, each ended by a NUL; nullopt when
// they cannot be read. A file system without them has none.
std::optional<std::vector<char>> AttributeNames(int Fd) {
  while (true) {
    const ssize_t Size = Retried([Fd] { return flistxattr(Fd, nullptr, 0); });
    if (Size < 0) {
      if (errno == ENOTSUP) return std::vector<char>{};
      return std::nullopt;
    }
    std::vector<char> Names(static_cast<std::size_t>(Size));
    const ssize_t Got =
        Retried([Fd, &Names] { return flistxattr(Fd, Names.data(), Names.size()); });
    if (Got >= 0) {
      Names.resize(static_cast<std::size_t>(Got));
      return Names;
    }
    if (errno != ERANGE) return std::nullopt;  // ERANGE: it grew meanwhile
  }
}

std::optional<std::string> AttributeValue(int Fd, const char* Name) {
  while (true) {
    const ssize_t Size = Retried([Fd, Name] { return fgetxattr(Fd, Name, nullptr, 0); });
    if (Size < 0) return std::nullopt;
    std::string Value(static_cast<std::size_t>(Size), '\0');
    const ssize_t Got =
        Retried([Fd, Name, &Value] { return fgetxattr(Fd, Name, Value.data(), Value.size()); });
    if (Got >= 0) {
      Value.resize(static_cast<std::size_t>(Got));
      return Value;
    }
    if (errno != ERANGE) return std::nullopt;
  }
}

template <typename Each>
bool ForEachName(const std::vector<char>& Names, Each&& Do) {
  for (std::size_t At = 0; At < Names.size(); At += std::string_view(&Names[At]).size() + 1)
    if (!Do(&Names[At])) return false;
  return true;
}

bool Holds(const std::vector<char>& Names, const char* Name) {
  return !ForEachName(Names, [Name](const char* Each) { return std::string_view(Each) != Name; });
}

// Every extended attribute of From, ACLs included, on To, and none that
// From lacks (a default ACL of the directory, say).
bool CarryAttributes(int From, int To) {
  const std::optional<std::vector<char>> Wanted = AttributeNames(From);
  const std::optional<std::vector<char>> Present = AttributeNames(To);
  if (!Wanted || !Present) return false;
  const bool Carried = ForEachName(*Wanted, [From, To](const char* Name) {
    const std::optional<std::string> Value = AttributeValue(From, Name);
    if (!Value) return errno == ENODATA;  // gone meanwhile
    if (AttributeValue(To, Name) == Value) return true;
    return Retried([To, Name, &Value] {
             return fsetxattr(To, Name, Value->data(), Value->size(), 0);
           }) == 0;
  });
  return Carried && ForEachName(*Present, [&Wanted, To](const char* Name) {
           return Holds(*Wanted, Name) ||
                  Retried([To, Name] { return fremovexattr(To, Name); }) == 0;
         });
}

}  // namespace

bool CarryOver(int From, const struct stat& Old, int To) {
  struct stat New;
  if (Retried([To, &New] { return fstat(To, &New); }) != 0) return false;
  // A refusal is weighed by what the file then is, not by the answer: a
  // file system that keeps one fixed owner and mode refuses to change them.
  if ((New.st_uid != Old.st_uid || New.st_gid != Old.st_gid) &&
      Retried([To, &Old] { return fchown(To, Old.st_uid, Old.st_gid); }) != 0) {
  }
  if (Retried([To, &Old] { return fchmod(To, Old.st_mode & 07777); }) != 0) {
  }
  if (!CarryAttributes(From, To) || Retried([To, &New] { return fstat(To, &New); }) != 0)
    return false;
  return New.st_uid == Old.st_uid && New.st_gid == Old.st_gid &&
         (New.st_mode & 07777) == (Old.st_mode & 07777);
}

}  // namespace quarnel
