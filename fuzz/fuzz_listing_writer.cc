// The listing writer: for any input line it may be given, the lines it writes
// keep the shapes of a listing entry, and they are the lines that a plain
// string-by-string wrapping at 45 characters gives.
#include <string>
#include <vector>

#include "conversion/line_reader.h"
#include "conversion/listing_writer.h"
#include "fuzz/fuzz_input.h"
#include "testing/fake_output_file.h"
#include "testing/reference_rules_fixture.h"

namespace quarnel {
namespace {

using reference::LineLimit;
const std::string& Indent = reference::ContinuationIndent;

// The shapes every entry has, whatever the line.
void CheckShapes(const std::string& Line, const std::vector<std::string>& Lines) {
  Require(!Lines.empty(), "an entry has a line");
  std::string Joined;
  for (std::size_t I = 0; I < Lines.size(); ++I) {
    std::string Body = Lines[I];
    if (I == 0) {
      Require(Body.empty() || Body.front() != ' ', "the first line has no indent");
    } else {
      Require(Body.compare(0, Indent.size(), Indent) == 0,
              "a continuation line has 13 spaces in front");
      Body.erase(0, Indent.size());
    }
    Require(!Body.empty(), "no line without a body");
    if (Body.size() > LineLimit) {
      Require(I + 1 == Lines.size() && I > 0, "only a last word on a line of its own is longer");
      Require(Body.find(' ') == std::string::npos, "a long body is one word");
    }
    Joined += Body;
  }
  Require(Joined == Line, "the bodies joined give back the line");
}

}  // namespace
}  // namespace quarnel

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  using namespace quarnel;
  FuzzInput Input(Data, Size);
  std::string Line = Expand(Input.Rest(), MaximumLineLength);
  // CR and LF are word characters to the writer like any byte but the
  // space; replaced here only so that the written lines can be told apart.
  for (char& C : Line)
    if (C == '\r' || C == '\n') C = 'x';
  // What the record loop guarantees: not empty, no space in front, a space.
  if (Line.empty() || Line.front() == ' ') Line.insert(0, "A");
  if (Line.find(' ') == std::string::npos) Line += ' ';
  if (Line.size() > MaximumLineLength) return 0;

  const std::vector<std::string> Expected = reference::Wrapped(Line);
  CheckShapes(Line, Expected);
  std::string ExpectedListing;
  std::size_t Fitting = 0;  // lines within the longest text
  for (const std::string& Written : Expected) {
    if (Written.size() > 32767) break;
    (ExpectedListing += Written) += "\r\n";
    ++Fitting;
  }

  FakeOutputFile FilesBbs;
  ListingWriter Writer(FilesBbs);
  bool Failed = false;
  try {
    Writer.WriteListingEntry(Line);
  } catch (const Failure& Raised) {
    Require(Raised.Code() == FailureCode::IllegalFunctionCall, "a line too long is failure 5");
    Failed = true;
  }
  Require(Failed == (Fitting < Expected.size()), "failure 5 exactly for a line over 32,767");
  Require(FilesBbs.Written == ExpectedListing, "the lines of the wrapping rules");
  Require(Writer.RecordsWritten() == Fitting, "one record per line written");
  return 0;
}
