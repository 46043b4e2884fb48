// The run's pass of a record when the listing is written for a reader: the
// name as the directory spells it, checked by the reader's rules, and the
// entry in the reader's form.

#include "conversion/conversion_run.h"

#include <algorithm>
#include <optional>

#include "conversion/record_decision.h"

namespace quarnel {

Continuation ConversionRun::ReaderPass(std::size_t NameLength) {
  UpperCaseName(InputLine.substr(0, NameLength), FileName);
  Steps_.CheckBreak();
  Steps_.LocationNumber.Set(Location::ProbeOpening);
  if (!Area_.ProbeSpelling(FileName, HostName_))
    return NextAfterFailure(Failure(FailureCode::FileNotFound));
  Steps_.LocationNumber.Set(Location::Listing);
  Steps_.CheckBreak();
  // A name with a drive or a directory is no file of the area's own folder,
  // where the readers look.
  if (std::any_of(FileName.begin(), FileName.end(),
                  [](char Byte) { return Byte == '\\' || Byte == ':'; }))
    HostName_ = FileName;
  return ListForReader(HostName_, InputLine.substr(NameLength));
}

Continuation ConversionRun::ListForReader(std::string_view Name, std::string_view Description) {
  const std::optional<std::string_view> Text =
      Readers_.EntryText(Name, Description, Listing_->RecordsWritten());
  if (!Text) {
    Errors_->ReportUnreadable(Name, Readers_.Title(), FileName);
    return Continuation::RecordLoopHead;
  }
  Screen_.PrintText(Name);
  Screen_.PrintLine(" Validated.");
  Listing_->WriteFormEntry(Readers_.Form(), Name, *Text);
  FileName.clear();
  return Continuation::RecordLoopHead;
}

}  // namespace quarnel
