#include "conversion/conversion_run.h"

namespace quarnel {
namespace {

constexpr std::size_t LineLimit = 45;
constexpr std::string_view ThirteenSpaces = "             ";
constexpr std::size_t LongestText = 32767;
constexpr std::string_view LineEnd = "\r\n";

// The first-space position counted from 1; 0 when there is none.
std::size_t FirstSpacePosition(std::string_view Text) {
  const std::size_t Found = Text.find(' ');
  return Found == std::string_view::npos ? 0 : Found + 1;
}

}  // namespace

void ConversionRun::WriteLine(std::string_view Indent, std::string_view Body) {
  if (Indent.size() + Body.size() > LongestText) Raise(FailureCode::IllegalFunctionCall);
  FilesBbs_->Write(Indent);
  FilesBbs_->Write(Body);
  FilesBbs_->Write(LineEnd);
  ++Totals.RecordsWritten;
}

void ConversionRun::WriteNameLine() {
  LocationScope Scope(Location, Location::Listing);
  if (!FileName.empty()) WriteLine({}, FileName);
  FileName.clear();
}

void ConversionRun::WriteTextLine() {
  LocationScope Scope(Location, Location::Listing);
  if (!PendingText.empty()) WriteLine(ContinuationIndent, PendingText);
  PendingText = {};
  ContinuationIndent = ThirteenSpaces;
}

// Head and Tail are neighbouring parts of the entry's text, so moving a word
// from Tail to Head only moves the border between them.
void ConversionRun::WriteListingEntry() {
  LocationScope Scope(Location, Location::Listing);
  if (PendingText.size() <= LineLimit) return WriteTextLine();
  std::string_view Head;
  std::string_view Tail;
  for (;;) {  // step A: start a line
    const std::size_t P = FirstSpacePosition(PendingText);
    if (P > LineLimit) {  // hard split
      Tail = PendingText.substr(LineLimit);
      PendingText = PendingText.substr(0, LineLimit);
      WriteTextLine();
      PendingText = Tail;
      continue;
    }
    Head = PendingText.substr(0, P);
    Tail = PendingText.substr(P);
    for (;;) {  // step B: fill the line
      const std::size_t Q = FirstSpacePosition(Tail);
      if (Q == 0) {
        if (Head.size() + Tail.size() > LineLimit) {
          PendingText = Head;
          WriteTextLine();
          PendingText = Tail;
        } else {
          PendingText = std::string_view(Head.data(), Head.size() + Tail.size());
        }
        return WriteTextLine();
      }
      if (Head.size() + Q > LineLimit) break;
      Head = std::string_view(Head.data(), Head.size() + Q);
      Tail.remove_prefix(Q);
    }
    PendingText = Head;
    WriteTextLine();
    PendingText = Tail;
  }
}

}  // namespace quarnel
