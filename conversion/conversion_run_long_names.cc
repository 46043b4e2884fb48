// The run's pass of a record in the long-name mode: the list's coding
// settled at its first high byte, a description continued on further lines,
// and the name found whatever the letter case of its parts.

#include "conversion/conversion_run.h"

#include <algorithm>
#include <string>

#include "conversion/blanks.h"

namespace quarnel {

void ConversionRun::SettleListCoding() {
  if (!LongNameList_.SettlesCodingAt(InputLine)) return;
  const bool Utf8 = Files_.DescriptIonReadsAsUtf8();
  LongNameList_.CodingIs(Utf8);
  if (Utf8) Listing_->MeasureIn(ListingMeasure::Columns);
}

Continuation ConversionRun::ContinueDescription() {
  LocationScope Scope(Steps_.LocationNumber, Location::Listing);
  const std::string_view Text = WithoutBlanksAround(InputLine);
  if (Text.empty())
    ++RecordsSkipped;
  else if (EntryHeld_)
    (HeldDescription_ += '\n') += Text;
  else
    Listing_->WriteFurtherDescriptionLine(Text);
  return Continuation::RecordLoopHead;
}

void ConversionRun::ShowGuessedCodePage() {
  if (const unsigned Guessed = LongNameList_.CodePageToTell())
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
  if (LongNameList_.Continues(InputLine)) return ContinueDescription();
  if (EntryHeld_) {
    LineInHand_ = true;
    return ListHeldEntry();
  }
  return LongNameEntry();
}

Continuation ConversionRun::LongNameEntry() {
  const LongNameLine& Record = LongNameList_.TakeApart(InputLine);
  switch (Record.What()) {
    case LongNameLine::Kind::Skipped: ++RecordsSkipped; return Continuation::RecordLoopHead;
    case LongNameLine::Kind::Invalid: return ReportInvalidLine();
    case LongNameLine::Kind::SpaceInName: {
      LocationScope Scope(Steps_.LocationNumber, Location::Listing);
      WritingErrorList_ = true;
      Errors_->ReportSpaceInName(Record.Name(), FileName);
      WritingErrorList_ = false;
      return Continuation::RecordLoopHead;
    }
    case LongNameLine::Kind::Named: break;
  }
  if (!LongNameList_.Resolve()) return ReportInvalidLine();
  if (LongNameList_.NamesReservedFile()) {
    ++RecordsSkipped;
    return Continuation::RecordLoopHead;
  }
  Steps_.CheckBreak();
  Steps_.LocationNumber.Set(Location::ProbeOpening);
  // A missing file is reported by the failure route of one, under the name
  // as the list wrote it.
  FileName.assign(Record.Name());
  if (!LongNameList_.FindFile()) return NextAfterFailure(Failure(FailureCode::FileNotFound));
  Steps_.LocationNumber.Set(Location::Listing);
  Steps_.CheckBreak();
  ShowGuessedCodePage();
  const std::string_view Listed = LongNameList_.Listed();
  LongNameList_.EntryListed();
  if (Readers_.Asked()) return HoldForReader(Listed, Record.Description());
  Screen_.PrintText(Listed);
  Screen_.PrintLine(" Validated.");
  Listing_->WriteLongNameEntry(Listed, Record.Description());
  FileName.clear();
  return Continuation::RecordLoopHead;
}

Continuation ConversionRun::HoldForReader(std::string_view Listed, std::string_view Description) {
  // The readers look for a path's parts parted by '/', which every host takes.
  HostName_.assign(Listed);
  std::replace(HostName_.begin(), HostName_.end(), '\\', '/');
  HeldDescription_.assign(Description);
  EntryHeld_ = true;
  return Continuation::RecordLoopHead;
}

Continuation ConversionRun::ListHeldEntry() {
  EntryHeld_ = false;
  Steps_.LocationNumber.Set(Location::Listing);
  return ListForReader(HostName_, HeldDescription_);
}

}  // namespace quarnel
