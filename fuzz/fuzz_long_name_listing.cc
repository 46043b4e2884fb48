// The long-name entry of a UTF-8 list: whatever the line, the listing
// wrapped by columns is valid UTF-8, each line within its columns unless it
// is one word, and its bodies joined give back the name and the
// description.
#include <algorithm>
#include <string>
#include <vector>

#include "conversion/line_reader.h"
#include "conversion/listing_writer.h"
#include "conversion/long_name_line.h"
#include "fuzz/fuzz_input.h"
#include "system/dos/list_coding.h"
#include "system/text/column_width.h"
#include "testing/fake_output_file.h"

namespace quarnel {
namespace {

const std::string Indent(13, ' ');

// The well-formed characters of Bytes, with what would end a line of the
// list (CR, LF, Ctrl-Z, NUL) made into letters: a line of a UTF-8 list.
std::string Utf8Line(std::string_view Bytes) {
  std::string Line;
  while (!Bytes.empty()) {
    const Utf8Character Front = FrontCharacter(Bytes);
    if (Front.CodePoint != 0xFFFD || Bytes.starts_with("\xEF\xBF\xBD")) {
      const bool Ends = Front.CodePoint == '\r' || Front.CodePoint == '\n' ||
                        Front.CodePoint == 26 || Front.CodePoint == 0;
      Line += Ends ? std::string_view("x") : Bytes.substr(0, Front.Size);
    }
    Bytes.remove_prefix(Front.Size);
  }
  return Line;
}

std::vector<std::string> LinesOf(const std::string& Written) {
  std::vector<std::string> Lines;
  std::size_t Start = 0;
  for (std::size_t End; (End = Written.find("\r\n", Start)) != std::string::npos; Start = End + 2)
    Lines.push_back(Written.substr(Start, End - Start));
  Require(Start == Written.size(), "every line ends in CR LF");
  return Lines;
}

}  // namespace
}  // namespace quarnel

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  using namespace quarnel;
  FuzzInput Input(Data, Size);
  const std::string Line = Utf8Line(Expand(Input.Rest(), MaximumLineLength));
  if (Line.size() > 4096) return 0;  // the wrap, not the limit of a text, is checked here
  LongNameLine Record;
  Record.TakeApart(Line);
  if (Record.What() != LongNameLine::Kind::Named || Record.Description().empty()) return 0;

  FakeOutputFile FilesBbs;
  ListingWriter Writer(FilesBbs);
  Writer.MeasureIn(ListingMeasure::Columns);
  Writer.WriteLongNameEntry(Record.Name(), Record.Description());

  // Checked as a list's bytes are, a mark at the front no reason to pass.
  ListCoding Coding;
  Coding.Add("x");
  Coding.Add(FilesBbs.Written);
  Require(Coding.ReadsAsUtf8(), "the listing of a UTF-8 list is UTF-8");
  const std::vector<std::string> Lines = LinesOf(FilesBbs.Written);
  Require(!Lines.empty(), "an entry has a line");
  std::string Joined;
  std::string Expected = std::string(Record.Name()) + ' ';
  for (const char Byte : Record.Description())
    if (Byte != '\n') Expected += Byte;
  const std::size_t FirstLimit = std::max<std::size_t>(45, ColumnsOf(Record.Name()) + 33);
  for (std::size_t At = 0; At < Lines.size(); ++At) {
    std::string Body = Lines[At];
    if (At > 0) {
      Require(Body.starts_with(Indent), "a continuation line has 13 spaces in front");
      Body.erase(0, Indent.size());
    }
    Require(!Body.empty(), "no line without a body");
    const std::size_t Limit = At == 0 ? FirstLimit : 45;
    if (ColumnsOf(Body) > Limit) {
      const std::string Word = Body.back() == ' ' ? Body.substr(0, Body.size() - 1) : Body;
      Require(Word.find(' ') == std::string::npos && (At > 0 || Word == Record.Name()),
              "only one word is longer than its line");
    }
    Joined += Body;
  }
  Require(Joined == Expected, "the bodies joined give back the name and the description");
  return 0;
}
