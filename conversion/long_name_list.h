#ifndef QUARNEL_CONVERSION_LONG_NAME_LIST_H
#define QUARNEL_CONVERSION_LONG_NAME_LIST_H

// A list read in the long-name mode: its coding, each line taken apart, the
// lines that continue a description, and each name found as the area's
// directories spell it.

#include <string>
#include <string_view>
#include <vector>

#include "conversion/long_name_line.h"
#include "system/long_name_lookup.h"

namespace quarnel {

class LongNameList {
 public:
  explicit LongNameList(LongNameLookup& Lookup) : Lookup_(Lookup) {}

  // The mode is on and the list is about to be opened, whose opening reads
  // the area's listing. CodePageAsked: the code page its names are in, 0
  // for the lookup to guess it.
  void Prepare(unsigned CodePageAsked);

  // Whether Line settles how the list is read: the first line with a byte
  // of 128 or more. An ASCII line reads the same whatever the list's
  // coding, so a list of them is never read a second time.
  bool SettlesCodingAt(std::string_view Line);
  // The list read as UTF-8 or, when not, its names in a code page.
  void CodingIs(bool Utf8);
  // The code page guessed for the names, the first time it is known; 0
  // before, after and when it was asked.
  unsigned CodePageToTell();

  // Whether Line continues the description of the entry before it: it
  // begins with a blank right after a described entry or such a line.
  bool Continues(std::string_view Line) const;
  // Takes the line that begins an entry of its own apart.
  const LongNameLine& TakeApart(std::string_view Line);
  const LongNameLine& Record() const { return Record_; }
  // The record's name as parts beneath the area; false for one that cannot
  // name a file beneath it.
  bool Resolve();
  // The resolved name is one of the program's own files, never listed.
  bool NamesReservedFile() const;
  // Whether the resolved name's file is there (LongNameLookup::FindFile).
  bool FindFile();
  // The name the listing gives the file found, as its directories spell it;
  // it holds until the next name is looked up.
  std::string_view Listed();
  // The entry found has been listed: a description makes the next lines
  // that begin with blanks continue it.
  void EntryListed() { EntryContinues_ = !Record_.Description().empty(); }

 private:
  LongNameLookup& Lookup_;
  LongNameLine Record_;
  unsigned CodePageAsked_ = 0;
  bool KeepSeparators_ = false;
  bool CodingSettled_ = false;
  bool NamesDecoded_ = false;  // the list is in a code page
  bool CodePageTold_ = false;
  // The last line was listed with a description, or continued one.
  bool EntryContinues_ = false;
  std::vector<std::string_view> Parts_;
  std::vector<std::string> Spelling_;
  std::string Joined_;  // Listed's name of many parts
};

}  // namespace quarnel

#endif
