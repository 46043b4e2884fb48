// A hostile file area on the real program: the bytes of DESCRIPT.ION and
// of host file names never reach the terminal, or the transcript, as
// control codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/binary_fixture.h"
#include "tests/guarded_run_fixture.h"
#include "tests/text_check_fixture.h"

namespace quarnel {
namespace {

struct TerminalScan {
  std::set<std::string> Sequences;  // escape sequences, digits as N
  std::vector<std::string> Faults;  // anything else that is no printable glyph
};

// Splits what a terminal got into printable characters (valid UTF-8 without
// the C1 controls, or plain ASCII when Utf8 is false), CR, LF and BEL, and
// escape sequences of the forms ESC ( B and ESC [ parameters final.
TerminalScan Scan(const std::string& Bytes, bool Utf8) {
  TerminalScan Result;
  auto Fault = [&Result, &Bytes](std::size_t At, const char* What) {
    std::ostringstream Text;
    Text << What << " at byte " << At << ":";
    for (std::size_t I = At; I < std::min(Bytes.size(), At + 8); ++I)
      Text << ' ' << std::hex << static_cast<int>(static_cast<unsigned char>(Bytes[I]));
    Result.Faults.push_back(Text.str());
  };
  std::size_t At = 0;
  while (At < Bytes.size()) {
    const auto Byte = static_cast<unsigned char>(Bytes[At]);
    if (Byte == 0x1B) {
      std::string Shape = "ESC";
      std::size_t End = At + 1;
      if (End < Bytes.size() && Bytes[End] == '(' && End + 1 < Bytes.size() &&
          Bytes[End + 1] == 'B') {
        Shape += "(B";
        End += 2;
      } else if (End < Bytes.size() && Bytes[End] == '[') {
        Shape += '[';
        ++End;
        while (End < Bytes.size() && (std::isdigit(static_cast<unsigned char>(Bytes[End])) ||
                                      Bytes[End] == ';' || Bytes[End] == '?')) {
          const bool Digit = std::isdigit(static_cast<unsigned char>(Bytes[End]));
          if (!Digit) Shape += Bytes[End];
          if (Digit && Shape.back() != 'N') Shape += 'N';
          ++End;
        }
        if (End < Bytes.size() &&
            std::string_view("HmlhJK").find(Bytes[End]) != std::string_view::npos) {
          Shape += Bytes[End++];
        } else {
          Fault(At, "an unknown control sequence");
        }
      } else {
        Fault(At, "an escape that starts no known sequence");
      }
      Result.Sequences.insert(Shape);
      At = std::max(End, At + 1);
      continue;
    }
    if (Byte == '\r' || Byte == '\n' || Byte == '\a') {
      ++At;
      continue;
    }
    if (Byte < 0x20 || Byte == 0x7F) {
      Fault(At, "a control byte");
      ++At;
      continue;
    }
    if (Byte < 0x80) {
      ++At;
      continue;
    }
    if (!Utf8) {
      Fault(At, "a byte beyond ASCII");
      ++At;
      continue;
    }
    const std::size_t Length = Byte >= 0xF0 ? 4 : Byte >= 0xE0 ? 3 : Byte >= 0xC2 ? 2 : 0;
    char32_t Point = Length == 0 ? 0 : Byte & (0x7F >> Length);
    bool Valid = Length > 0 && At + Length <= Bytes.size();
    for (std::size_t I = 1; Valid && I < Length; ++I) {
      const auto Next = static_cast<unsigned char>(Bytes[At + I]);
      Valid = (Next & 0xC0) == 0x80;
      Point = Point << 6 | (Next & 0x3F);
    }
    if (!Valid) {
      Fault(At, "a byte that is no UTF-8");
      ++At;
      continue;
    }
    if (Point >= 0x80 && Point <= 0x9F) Fault(At, "a C1 control code");
    At += Length;
  }
  return Result;
}

// Host names that the name form accepts, full of bytes that a terminal may
// take for controls: C1 codes raw and as UTF-8 (CSI, OSC, DCS), DEL, a
// bidirectional override.
const std::vector<std::string> HostileNames = {
    "\x9b"  // NOLINT(bugprone-suspicious-missing-comma): split to end the hex escape
    "31m.txt",
    "\x80\x81\x82\x83.\x9d\x9e\x9f",
    "\x90\x91\x92\x93\x94\x95\x96\x97",
    "\x98\x99\x9a\x9c",
    "\x7f\x7f.\x7f",
    "\xc2\x9b"
    "2j",
    "\xc2\x9d"
    "0.\xc2\x9c",
    "\xc2\x90q",
    "\xe2\x80\xae"
    "txt",
};

// Escapes of every kind a terminal acts on: clearing, moving, titles, the
// clipboard, device queries, 8-bit forms.
const std::string Escapes =
    "\x1b[2J\x1b[H\x1b]0;owned\x07\x1b]52;c;ZWNobwo=\x07\x1bP+q544e\x1b\\\x1b[6n\x9b"
    "31m\x9d"
    "0;x\x9c\x1b"
    "c\x1b[?1049h\x0e\x0f\x08\x7f";

std::string HostileList() {
  std::string List;
  for (const std::string& Name : HostileNames) {
    List += Name;
    List += " ";
    List += Escapes;
    List += " description\r\n";
  }
  List += "\x9b\x9b.zip " + Escapes + "\r\n";               // missing: the error list only
  List += " " + Escapes + "\r\n";                           // invalid: the error list only
  List += "plain.txt\x1b]0;title\x07 " + Escapes + "\r\n";  // refused by the name form: last
  return List;
}

void MakeHostileArea(const TemporaryArea& Area) {
  for (const std::string& Name : HostileNames) Area.Write(Name, "");
  // Host names no DOS name can stand for; the program must not show them.
  Area.Write("\x1b[31mred", "");
  Area.Write("\x1b]0;x\x07.txt", "");
  Area.Write("plain.txt", "");
  Area.Write("DESCRIPT.ION", HostileList());
}

std::string Describe(const TerminalScan& Found) {
  std::string Text;
  for (const std::string& Fault : Found.Faults) Text += Fault + "\n";
  for (const std::string& Shape : Found.Sequences) Text += "sequence " + Shape + "\n";
  return Text;
}

TEST(Security, NoByteOfTheAreaReachesTheTerminalAsAControl) {
  // The scan itself tells controls from glyphs.
  EXPECT_FALSE(Scan("a\x1b]0;x\x07", true).Faults.empty());
  EXPECT_FALSE(Scan("a\xc2\x9b"
                    "31m",
                    true)
                   .Faults.empty());
  EXPECT_FALSE(Scan("a\x9b"
                    "31m",
                    true)
                   .Faults.empty());
  EXPECT_FALSE(Scan("\xc3\xa9", false).Faults.empty());
  EXPECT_TRUE(Scan("\x1b[1;1H\xe2\x88\x9e\x1b(B\x1b[m\r\n", true).Faults.empty());
  for (const bool Utf8 : {true, false}) {
    SCOPED_TRACE(Utf8 ? "UTF-8 terminal" : "ASCII terminal");
    const GuardedRun OnTerminal = GuardedRun()
                                      .Setting("TERM=xterm")
                                      .Setting(Utf8 ? "LC_ALL=C.UTF-8" : "LC_ALL=C")
                                      .OnTerminal()
                                      .Within(std::chrono::seconds(60));
    // What the program itself sends, from a run over a harmless area.
    TemporaryArea Harmless;
    Harmless.Write("DESCRIPT.ION", "plain.txt A plain description\r\n");
    Harmless.Write("plain.txt", "");
    const GuardedResult Plain = RunGuarded(Harmless.Path(), OnTerminal);
    ASSERT_EQ(Plain.ExitCode, 0) << Plain.Describe();
    const TerminalScan Own = Scan(Plain.Output, Utf8);
    ASSERT_TRUE(Own.Faults.empty()) << Describe(Own);
    ASSERT_TRUE(Own.Sequences.contains("ESC[N;NH")) << Describe(Own);

    TemporaryArea Area;
    MakeHostileArea(Area);
    RunningQuarnel Running(Area.Path(), OnTerminal);
    for (int Tries = 0; Tries < 3000 && !Has(Running.OutputSoFar(), "<Return>"); ++Tries)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Running.Type("\r");
    const GuardedResult Result = Running.Finish();
    ASSERT_TRUE(Result.EndedAsProgram()) << Result.Describe();
    EXPECT_EQ(Result.ExitCode, 1) << "the last name is refused: the failure screen";
    EXPECT_TRUE(Has(Result.Output, "Validated.")) << Result.Output;
    const TerminalScan Found = Scan(Result.Output, Utf8);
    EXPECT_TRUE(Found.Faults.empty()) << Describe(Found);
    for (const std::string& Shape : Found.Sequences)
      EXPECT_TRUE(Own.Sequences.contains(Shape))
          << "not one of the program's own sequences: " << Shape;
  }
}

TEST(Security, TheTranscriptHoldsNoControlCodeEither) {
  TemporaryArea Area;
  MakeHostileArea(Area);
  const GuardedResult Result = RunGuarded(Area.Path());
  ASSERT_TRUE(Result.EndedAsProgram()) << Result.Describe();
  EXPECT_EQ(Result.ExitCode, 1);
  EXPECT_EQ(std::count(Result.Output.begin(), Result.Output.end(), '\x1b'), 0);
  TerminalScan Found = Scan(Result.Output, true);
  EXPECT_TRUE(Found.Faults.empty()) << Describe(Found);
  // The listing keeps the bytes as they were: it is the sysop's data.
  EXPECT_TRUE(Has(Area.Read("FILES.BBS"), "\x1b]52;c;ZWNobwo=\x07")) << Area.Read("FILES.BBS");
}

}  // namespace
}  // namespace quarnel
