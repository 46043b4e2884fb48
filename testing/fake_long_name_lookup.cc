/*
 * Keeps a flat map of host paths and answers lookups from it one directory level at a time. Adding
 * a path also enters its parent directories, which FindFile relies on to descend. Matching itself
 * is left to LongNameIndex.
 */
#include "testing/fake_long_name_lookup.h"

#include "system/dos/long_name_index.h"

namespace quarnel {

void FakeLongNameLookup::Add(std::string_view HostPath, Kind What) {
  // For "A/B/c.txt" this enters "A" and "A/B" as directories, before the full path gets its own
  // kind.
  for (std::size_t Slash = HostPath.find('/'); Slash != std::string_view::npos;
       Slash = HostPath.find('/', Slash + 1))
    Entries_[std::string(HostPath.substr(0, Slash))] = Kind::Directory;
  Entries_[std::string(HostPath)] = What;
}

void FakeLongNameLookup::AddFile(std::string_view HostPath) { Add(HostPath, Kind::File); }

void FakeLongNameLookup::AddDirectory(std::string_view HostPath) { Add(HostPath, Kind::Directory); }

bool FakeLongNameLookup::FindFile(std::span<const std::string_view> Parts,
                                  std::vector<std::string>& Spelling) {
  std::string Joined;
  for (std::string_view Part : Parts) (Joined += Joined.empty() ? "" : "/") += Part;
  // Recorded before the failure is raised, so failed lookups show in Asked too.
  Asked_.push_back(Joined);
  if (Failing_) Raise(*Failing_);
  Spelling.clear();
  std::string Directory;  // "" for the area, else "Sub/" and so on
  for (std::size_t Index = 0; Index < Parts.size(); ++Index) {
    LongNameIndex<char> Listing;
    for (const auto& Entry : Entries_) {
      const std::string_view Path = Entry.first;
      if (!Path.starts_with(Directory) || Path.size() == Directory.size()) continue;
      const std::string_view Name = Path.substr(Directory.size());
      // A further slash means the entry lies deeper, so it is not listed at this level.
      if (Name.find('/') == std::string_view::npos) Listing.Add(Name);
    }
    Listing.Sort();
    const std::string_view Matched = Listing.Match(Parts[Index]);
    if (Matched.empty()) return false;
    const std::string Path = Directory + std::string(Matched);
    const bool Last = Index + 1 == Parts.size();
    // The last part must be a file and those before it directories; on a mismatch Spelling keeps
    // the parts matched so far.
    if (Entries_.at(Path) != (Last ? Kind::File : Kind::Directory)) return false;
    Spelling.emplace_back(Matched);
    Directory = Path + '/';
  }
  return true;
}

}  // namespace quarnel
