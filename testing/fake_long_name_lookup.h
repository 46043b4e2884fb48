#ifndef QUARNEL_TESTING_FAKE_LONG_NAME_LOOKUP_H
#define QUARNEL_TESTING_FAKE_LONG_NAME_LOOKUP_H

// A fake long-name lookup over names in memory, for tests of the long-name mode.

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "system/failure.h"
#include "system/long_name_lookup.h"

namespace quarnel {

// Files and directories by their host paths ("Sub/Read Me.txt"), matched
// by the rule of the real lookups (system/dos/long_name_index.h). Records every
// lookup's parts, joined by /.
class FakeLongNameLookup : public LongNameLookup {
 public:
  // Adds a regular file, and the directories above it.
  void AddFile(std::string_view HostPath);
  // Adds a directory, and the directories above it.
  void AddDirectory(std::string_view HostPath);
  // Every later lookup raises Code.
  void FailWith(FailureCode Code) { Failing_ = Code; }

  void Prepare() override { WhenPrepared(); }
  bool FindFile(std::span<const std::string_view> Parts,
                std::vector<std::string>& Spelling) override;
  void DecodeNamesIn(unsigned CodePage) override { DecodingAsked.push_back(CodePage); }
  unsigned GuessedCodePage() const override { return Asked_.size() >= GuessedAfter ? Guessed : 0; }
  bool KeepsListSeparators() const override { return KeepsSeparators; }

  // The code pages the run asked names to be decoded in, in order.
  std::vector<unsigned> DecodingAsked;
  // What GuessedCodePage gives once this many names have been looked up.
  unsigned Guessed = 0;
  std::size_t GuessedAfter = 1;
  bool KeepsSeparators = false;  // as on POSIX

  // Runs when the run prepares the lookup, for a test that acts at that moment.
  std::function<void()> WhenPrepared = [] {};

  const std::vector<std::string>& Asked() const { return Asked_; }

 private:
  enum class Kind { File, Directory };
  void Add(std::string_view HostPath, Kind What);

  std::map<std::string, Kind, std::less<>> Entries_;
  std::vector<std::string> Asked_;
  std::optional<FailureCode> Failing_;
};

}  // namespace quarnel

#endif
