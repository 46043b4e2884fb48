#ifndef QUARNEL_SYSTEM_DOS_OPEN_FILES_H
#define QUARNEL_SYSTEM_DOS_OPEN_FILES_H

// The register of what a file system has open, which its refusals consult:
// outputs by their full DOS path, inputs by the host's identity of the file.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel {

// A few files at most are open at once, so plain vectors serve. Identity is
// the host's name for one file (device and inode, volume and index) and
// needs only ==.
template <typename Identity>
class OpenFiles {
 public:
  void AddOutput(std::string_view DosPath) { Outputs_.emplace_back(DosPath); }
  void RemoveOutput(std::string_view DosPath) { EraseOne(Outputs_, DosPath); }
  // Asked on every probe. Paths of other lengths differ at once; those of
  // one length are compared from the end, where paths of one directory
  // differ, so that a mismatch is seen at once.
  bool IsOpenForWriting(std::string_view DosPath) const {
    return std::any_of(Outputs_.begin(), Outputs_.end(), [&](const std::string& Open) {
      return Open.size() == DosPath.size() &&
             std::equal(Open.rbegin(), Open.rend(), DosPath.rbegin());
    });
  }

  // An input opened twice is added twice and stays open until both close.
  void AddInput(const Identity& File) { Inputs_.push_back(File); }
  void RemoveInput(const Identity& File) { EraseOne(Inputs_, File); }
  bool IsOpenForReading(const Identity& File) const {
    return std::find(Inputs_.begin(), Inputs_.end(), File) != Inputs_.end();
  }

 private:
  template <typename Item, typename Key>
  static void EraseOne(std::vector<Item>& Items, const Key& Which) {
    auto Found = std::find(Items.begin(), Items.end(), Which);
    if (Found != Items.end()) Items.erase(Found);
  }

  std::vector<std::string> Outputs_;
  std::vector<Identity> Inputs_;
};

}  // namespace quarnel

#endif
