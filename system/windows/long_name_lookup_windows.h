#ifndef QUARNEL_SYSTEM_WINDOWS_LONG_NAME_LOOKUP_WINDOWS_H
#define QUARNEL_SYSTEM_WINDOWS_LONG_NAME_LOOKUP_WINDOWS_H

// The long-name lookup on Windows: a list's names, in its code page, found
// among a directory's UTF-16 names.

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "system/dos/long_name_index.h"
#include "system/long_name_lookup.h"

namespace quarnel {

// The list's bytes are decoded to match the folder's UTF-16 names: as UTF-8
// when DESCRIPT.ION begins with a byte order mark or all its bytes are valid
// UTF-8 (system/dos/list_coding.h; the list is read for this once, at the first
// lookup), otherwise in the OEM code page, and where no file matches that
// way, in the ANSI code page. The spelling found is encoded back into the
// code page that matched; a part that code page cannot hold is given as the
// list wrote it.
//
// Every directory on the way is listed once per run and its names matched
// by the long-name index; every handle opened is checked, through its final
// path, to lie beneath the area, so a junction or link is followed only
// while it stays there.
class WindowsLongNameLookup : public LongNameLookup {
 public:
  // HostRoot (UTF-8): the area; the code pages are the console's OEM one
  // (GetOEMCP) and the ANSI one (GetACP).
  WindowsLongNameLookup(const std::string& HostRoot, unsigned OemCodePage, unsigned AnsiCodePage);

  bool FindFile(std::span<const std::string_view> Parts,
                std::vector<std::string>& Spelling) override;

 private:
  // The code pages to try, in order, decided by the list's bytes.
  const std::vector<unsigned>& CodePages();
  bool FindIn(unsigned CodePage, std::span<const std::string_view> Parts,
              std::vector<std::string>& Spelling);
  // The index of the directory at a final path; nullptr when it cannot be
  // listed or lies outside the area.
  const LongNameIndex<wchar_t>* IndexOf(const std::wstring& Path);
  bool IsBeneathRoot(std::wstring_view FinalPath) const;

  std::wstring Root_;  // the area's final path, \\?\ and no backslash at the end
  unsigned Oem_;
  unsigned Ansi_;
  std::optional<std::vector<unsigned>> CodePages_;
  std::map<std::wstring, std::optional<LongNameIndex<wchar_t>>, std::less<>> Indexes_;
};

}  // namespace quarnel

#endif
