// The run's pass of a record in the long-name mode: the list's coding
// settled at its first high byte, a description continued on further lines,
// and the name found whatever the letter case of its parts.

#include "conversion/conversion_run.h"

#include <algorithm>
#include <string>

#include "conversion/high_byte.h"
#include "conversion/long_name_path.h"
#include "conversion/record_decision.h"

namespace quarnel {

// An ASCII line reads the same whatever the list's coding, so a list of
// them is never read a second time.
void ConversionRun::SettleListCoding() {
  if (CodingSettled_ || !HasHighByte(InputLine)) return;
  CodingSettled_ = true;
  NamesDecoded_ = !Files_.DescriptIonReadsAsUtf8();
  if (NamesDecoded_)
    LongNameLookup_.DecodeNamesIn(CodePageAsked_);
  else
    Listing_->MeasureIn(ListingMeasure::Columns);
}

Continuation ConversionRun::ContinueDescription() {
  LocationScope Scope(Steps_.LocationNumber, Location::Listing);
  constexpr std::string_view Blanks = " \t";
  std::string_view Text = InputLine;
  Text.remove_prefix(std::min(Text.find_first_not_of(Blanks), Text.size()));
  Text = Text.substr(0, Text.find_last_not_of(Blanks) + 1);
  if (Text.empty())
    ++RecordsSkipped;
  else if (EntryHeld_)
    (HeldDescription_ += '\n') += Text;
  else
    Listing_->WriteFurtherDescriptionLine(Text);
  return Continuation::RecordLoopHead;
}

void ConversionRun::ShowGuessedCodePage() {
  if (!NamesDecoded_ || CodePageShown_) return;
  const unsigned Guessed = LongNameLookup_.GuessedCodePage();
  if (Guessed == 0) return;
  CodePageShown_ = true;
  Screen_.PrintLine("Names read in code page " + std::to_string(Guessed) + ".");
}

// A reader's entry waits for the lines that continue its description, as
// the form joins them; the line that ends the wait is kept in hand for the
// next pass, so that a failure of the listing cannot pass it over.
Continuation ConversionRun::LongNamePass() {
  if (!LineInHand_) {
    LineReader& DescriptIon = Files_.DescriptIon();
    if (DescriptIon.AtEnd()) return EntryHeld_ ? ListHeldEntry() : EndOfList();
    InputLine = DescriptIon.ReadLine();
  }
  LineInHand_ = false;
  SettleListCoding();
  if (EntryContinues_ && !InputLine.empty() &&
      (InputLine.front() == ' ' || InputLine.front() == '\t'))
    return ContinueDescription();
  if (EntryHeld_) {
    LineInHand_ = true;
    return ListHeldEntry();
  }
  EntryContinues_ = false;
  return LongNameEntry();
}

Continuation ConversionRun::LongNameEntry() {
  LongNameRecord_.TakeApart(InputLine);
  switch (LongNameRecord_.What()) {
    case LongNameLine::Kind::Skipped: ++RecordsSkipped; return Continuation::RecordLoopHead;
    case LongNameLine::Kind::Invalid: return ReportInvalidLine();
    case LongNameLine::Kind::SpaceInName: {
      LocationScope Scope(Steps_.LocationNumber, Location::Listing);
      WritingErrorList_ = true;
      Errors_->ReportSpaceInName(LongNameRecord_.Name(), FileName);
      WritingErrorList_ = false;
      return Continuation::RecordLoopHead;
    }
    case LongNameLine::Kind::Named: break;
  }
  if (!ResolveLongName(LongNameRecord_.Name(), NameParts_)) return ReportInvalidLine();
  if (NameParts_.size() == 1 && IsReservedName(NameParts_.front())) {
    ++RecordsSkipped;
    return Continuation::RecordLoopHead;
  }
  Steps_.CheckBreak();
  Steps_.LocationNumber.Set(Location::ProbeOpening);
  // A missing file is reported by the failure route of one, under the name
  // as the list wrote it.
  FileName.assign(LongNameRecord_.Name());
  if (!LongNameLookup_.FindFile(NameParts_, Spelling_))
    return NextAfterFailure(Failure(FailureCode::FileNotFound));
  Steps_.LocationNumber.Set(Location::Listing);
  Steps_.CheckBreak();
  ShowGuessedCodePage();
  const std::string_view Listed =
      SpeltLongName(LongNameRecord_.Name(), NameParts_, Spelling_, KeepSeparators_, FileName);
  EntryContinues_ = !LongNameRecord_.Description().empty();
  if (Reader_ != Reader::None) return HoldForReader(Listed);
  Screen_.PrintText(Listed);
  Screen_.PrintLine(" Validated.");
  Listing_->WriteLongNameEntry(Listed, LongNameRecord_.Description());
  FileName.clear();
  return Continuation::RecordLoopHead;
}

Continuation ConversionRun::HoldForReader(std::string_view Listed) {
  // The readers look for a path's parts parted by '/', which every host takes.
  HostName_.assign(Listed);
  std::replace(HostName_.begin(), HostName_.end(), '\\', '/');
  HeldDescription_.assign(LongNameRecord_.Description());
  EntryHeld_ = true;
  return Continuation::RecordLoopHead;
}

Continuation ConversionRun::ListHeldEntry() {
  EntryHeld_ = false;
  Steps_.LocationNumber.Set(Location::Listing);
  return ListForReader(HostName_, HeldDescription_);
}

}  // namespace quarnel
