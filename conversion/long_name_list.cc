/*
 * Carries one list through the long-name mode, line by line. A line is taken apart, its name
 * resolved into parts, the file looked up and its spelling asked for, in that order, as each step
 * reads what the one before left in Record_, Parts_ and Spelling_. The first line with a high byte
 * settles the coding, once for the list.
 */
#include "conversion/long_name_list.h"

#include "conversion/blanks.h"
#include "conversion/high_byte.h"
#include "conversion/long_name_path.h"
#include "conversion/record_decision.h"

namespace quarnel {

void LongNameList::Prepare(unsigned CodePageAsked) {
  Lookup_.Prepare();
  CodePageAsked_ = CodePageAsked;
  KeepSeparators_ = Lookup_.KeepsListSeparators();
}

bool LongNameList::SettlesCodingAt(std::string_view Line) {
  if (CodingSettled_ || !HasHighByte(Line)) return false;
  CodingSettled_ = true;
  return true;
}

void LongNameList::CodingIs(bool Utf8) {
  NamesDecoded_ = !Utf8;
  if (NamesDecoded_) Lookup_.DecodeNamesIn(CodePageAsked_);
}

unsigned LongNameList::CodePageToTell() {
  if (!NamesDecoded_ || CodePageTold_) return 0;
  const unsigned Guessed = Lookup_.GuessedCodePage();
  // A guess of 0 leaves the flag down, so the next call asks again.
  CodePageTold_ = Guessed != 0;
  return Guessed;
}

bool LongNameList::Continues(std::string_view Line) const {
  return EntryContinues_ && !Line.empty() && IsBlank(Line.front());
}

const LongNameLine& LongNameList::TakeApart(std::string_view Line) {
  // Put down before the line is judged, so an invalid or missing name takes no continuation; only
  // EntryListed raises it again.
  EntryContinues_ = false;
  Record_.TakeApart(Line);
  return Record_;
}

bool LongNameList::Resolve() { return ResolveLongName(Record_.Name(), Parts_); }

bool LongNameList::NamesReservedFile() const {
  return Parts_.size() == 1 && IsReservedName(Parts_.front());
}

bool LongNameList::FindFile() { return Lookup_.FindFile(Parts_, Spelling_); }

std::string_view LongNameList::Listed() {
  return SpeltLongName(Record_.Name(), Parts_, Spelling_, KeepSeparators_, Joined_);
}

}  // namespace quarnel
