/*
 * Terminal output is replayed into a grid of cells, which is then compared with the page that
 * should be showing. ScreenModel::Feed consumes one character or escape sequence at a time:
 * control codes and sequences move the cursor or change the pen, and printing stamps the pen and a
 * glyph into the cell under the cursor. Input the model does not accept is added to a list of
 * faults, and reading goes on. ExpectShows requires that list to be empty before it compares
 * cells. The model counts rows and columns from 0, while pages and cursor sequences count from 1.
 */
#ifndef QUARNEL_TESTING_POSIX_TERMINAL_SCREEN_FIXTURE_H
#define QUARNEL_TESTING_POSIX_TERMINAL_SCREEN_FIXTURE_H

// A model of what a terminal shows, fed the bytes the terminal display
// sends, and the fixture of the display's tests over a pseudo-terminal.

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "system/posix/display_posix.h"
#include "system/text/cp437.h"
#include "testing/posix/pty_fixture.h"
#include "testing/posix/scoped_environment_fixture.h"

namespace quarnel {

// A strict model of the terminal screen, for the sequences of an ANSI
// terminal description: it keeps glyphs and colours per cell and notes
// anything that a display must never send.
class ScreenModel {
 public:
  // The defaults double as a cleared cell and as the pen after a reset. Colours are the terminal's
  // own numbers, so 0 is black and differs from the default, -1.
  struct Place {
    char32_t Glyph = U' ';
    int Foreground = -1;  // -1: the terminal's default
    int Background = -1;
    bool Bold = false;
    bool Blink = false;
  };

  ScreenModel(int Rows, int Columns, bool Utf8)
      : Rows_(Rows),
        Columns_(Columns),
        Utf8_(Utf8),
        Places_(static_cast<std::size_t>(Rows * Columns)) {}

  void Feed(const std::string& Bytes) {
    for (std::size_t I = 0; I < Bytes.size();) I = Step(Bytes, I);
  }

  // Row and Column count from 0 and are not checked against the size.
  const Place& At(int Row, int Column) const {
    return Places_[static_cast<std::size_t>(Row) * static_cast<std::size_t>(Columns_) +
                   static_cast<std::size_t>(Column)];
  }
  // Tells whether a glyph was printed here since the model was made, a space included. Clearing
  // the screen does not reset it.
  bool Written(int Row, int Column) const {
    return WrittenAt_[static_cast<std::size_t>(Row) * static_cast<std::size_t>(Columns_) +
                      static_cast<std::size_t>(Column)];
  }
  int CursorRow() const { return Row_; }
  int CursorColumn() const { return Column_; }
  bool CursorVisible() const { return CursorVisible_; }
  const Place& Pen() const { return Pen_; }
  int Bells() const { return Bells_; }
  int Scrolls() const { return Scrolls_; }
  int Clears() const { return Clears_; }
  // Things that no display output may hold: stray control bytes, C1 codes,
  // broken UTF-8, unknown sequences, writing or moving outside the screen.
  const std::vector<std::string>& Faults() const { return Faults_; }

 private:
  std::size_t Step(const std::string& Bytes, std::size_t I) {
    const auto Byte = static_cast<unsigned char>(Bytes[I]);
    if (Byte == 0x1B) return Escape(Bytes, I);
    if (Byte == 0x07) {
      ++Bells_;
    } else if (Byte == '\r') {
      Column_ = 0;
    } else if (Byte == '\n') {
      // A line feed on the last row is only counted: the cursor stays and the rows keep their
      // contents instead of moving up.
      if (Row_ == Rows_ - 1) {
        ++Scrolls_;
      } else {
        ++Row_;
      }
    } else if (Byte < 0x20 || Byte == 0x7F) {
      Faults_.push_back("control byte " + std::to_string(Byte));
    } else if (Byte < 0x80 || !Utf8_) {
      // The byte is a fault but is printed all the same, so the cursor stays in step with what
      // follows.
      if (Byte >= 0x80) Faults_.push_back("byte above ASCII " + std::to_string(Byte));
      Print(Byte);
    } else {
      return Utf8(Bytes, I);
    }
    return I + 1;
  }

  std::size_t Utf8(const std::string& Bytes, std::size_t I) {
    const auto Lead = static_cast<unsigned char>(Bytes[I]);
    // Continuation bytes, 0x80 to 0xBF, get size 0 here and are broken as a lead.
    const std::size_t Size = Lead >= 0xF0 ? 4 : Lead >= 0xE0 ? 3 : Lead >= 0xC0 ? 2 : 0;
    if (Size == 0 || I + Size > Bytes.size()) {
      Faults_.push_back("broken UTF-8 at " + std::to_string(I));
      return I + 1;
    }
    // The shift leaves the payload bits of the lead: 0x1F, 0x0F or 0x07 for sizes 2, 3 and 4. For
    // E2 96 88, Point goes from 0x2 to 0x96 to 0x2588.
    char32_t Point = Lead & (0x7F >> Size);
    for (std::size_t K = 1; K < Size; ++K) {
      const auto Next = static_cast<unsigned char>(Bytes[I + K]);
      if ((Next & 0xC0) != 0x80) {
        Faults_.push_back("broken UTF-8 at " + std::to_string(I));
        // Reading resumes one byte after the lead, so an escape or plain character that cut the
        // sequence short is still taken for itself.
        return I + 1;
      }
      Point = (Point << 6) | (Next & 0x3F);
    }
    if (Point >= 0x80 && Point <= 0x9F) Faults_.push_back("C1 control " + std::to_string(Point));
    Print(Point);
    return I + Size;
  }

  std::size_t Escape(const std::string& Bytes, std::size_t I) {
    // This selects the ASCII character set, which changes nothing in the model, so its three bytes
    // are skipped.
    if (I + 2 < Bytes.size() && Bytes[I + 1] == '(' && Bytes[I + 2] == 'B') return I + 3;
    if (I + 1 >= Bytes.size() || Bytes[I + 1] != '[') {
      Faults_.push_back("unknown escape at " + std::to_string(I));
      return I + 1;
    }
    std::size_t End = I + 2;
    while (End < Bytes.size() && (std::isdigit(static_cast<unsigned char>(Bytes[End])) ||
                                  Bytes[End] == ';' || Bytes[End] == '?')) {
      ++End;
    }
    if (End >= Bytes.size()) {
      Faults_.push_back("cut sequence");
      return End;
    }
    // The parameters lie between the bracket and the final byte: ESC [ 12;5H gives "12;5" and 'H'.
    Control(Bytes.substr(I + 2, End - I - 2), Bytes[End]);
    return End + 1;
  }

  static std::vector<int> Numbers(const std::string& Text) {
    // Starting with one 0 means the result is never empty and a left-out number reads as 0: ""
    // gives {0}, ";5" gives {0, 5} and "?25" gives {25}.
    std::vector<int> Values{0};
    for (const char C : Text) {
      if (C == ';') {
        Values.push_back(0);
      } else if (C != '?') {
        Values.back() = Values.back() * 10 + (C - '0');
      }
    }
    return Values;
  }

  void Control(const std::string& Parameters, char Final) {
    const std::vector<int> Values = Numbers(Parameters);
    const bool Private = !Parameters.empty() && Parameters[0] == '?';
    if (Final == 'H' && !Private) {
      // A missing or zero coordinate means 1, so ESC [ H goes to the top left corner. A place
      // outside is kept after its fault, and printing there adds another.
      const int Row = Values[0] == 0 ? 1 : Values[0];
      const int Column = Values.size() < 2 || Values[1] == 0 ? 1 : Values[1];
      if (Row > Rows_ || Column > Columns_) Faults_.push_back("cursor placed outside");
      Row_ = Row - 1;
      Column_ = Column - 1;
    } else if (Final == 'm' && !Private) {
      Colours(Values);
    } else if ((Final == 'h' || Final == 'l') && Private && Values[0] == 25) {
      CursorVisible_ = Final == 'h';
    } else if (Final == 'J' && !Private && Values[0] == 2) {
      // Cleared cells take the default background, not the pen's, so ExpectShows accepts a blank
      // only where one was printed on black. Cursor and pen stay as they are.
      std::fill(Places_.begin(), Places_.end(), Place{});
      ++Clears_;
    } else if ((Final == 'h' || Final == 'l') && Private && Values[0] == 12) {
      // Cursor blinking: no matter.
    } else {
      Faults_.push_back("unknown sequence " + Parameters + Final);
    }
  }

  void Colours(const std::vector<int>& Values) {
    // Values apply from left to right, and only 0 turns bold or blink off again.
    for (std::size_t K = 0; K < Values.size(); ++K) {
      const int V = Values[K];
      if (V == 0) {
        Pen_ = Place{};
      } else if (V == 1) {
        Pen_.Bold = true;
      } else if (V == 5) {
        Pen_.Blink = true;
      } else if (V >= 30 && V <= 37) {
        Pen_.Foreground = V - 30;
      } else if (V >= 90 && V <= 97) {
        Pen_.Foreground = V - 90 + 8;
      } else if (V >= 40 && V <= 47) {
        Pen_.Background = V - 40;
      } else if ((V == 38 || V == 48) && K + 2 < Values.size() && Values[K + 1] == 5) {
        (V == 38 ? Pen_.Foreground : Pen_.Background) = Values[K + 2];
        // Skips the two values just used. In 38;5;12 the 5 would otherwise turn blink on and the
        // 12 would be a fault.
        K += 2;
      } else {
        Faults_.push_back("unknown colour " + std::to_string(V));
      }
    }
  }

  void Print(char32_t Glyph) {
    if (Row_ < 0 || Column_ < 0 || Row_ >= Rows_ || Column_ >= Columns_) {
      Faults_.push_back("written outside the screen");
      return;
    }
    Place& Target = Places_[static_cast<std::size_t>(Row_) * static_cast<std::size_t>(Columns_) +
                            static_cast<std::size_t>(Column_)];
    // Takes over colours, bold and blink; the pen's own glyph stays a space, so the real one is
    // set next.
    Target = Pen_;
    Target.Glyph = Glyph;
    WrittenAt_[static_cast<std::size_t>(Row_) * static_cast<std::size_t>(Columns_) +
               static_cast<std::size_t>(Column_)] = true;
    ++Column_;  // past the margin the next character would be a fault
  }

  int Rows_, Columns_;
  bool Utf8_;
  std::vector<Place> Places_;
  // Sized from Places_, which has to be declared before it.
  std::vector<bool> WrittenAt_ = std::vector<bool>(Places_.size());
  Place Pen_{};
  int Row_ = 0, Column_ = 0;
  bool CursorVisible_ = true;
  int Bells_ = 0, Scrolls_ = 0, Clears_ = 0;
  std::vector<std::string> Faults_;
};

// The terminal colour that each colour of the PC palette should become on a
// terminal with 256 colours.
inline constexpr int Xterm256Of[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// Both ends are included, in the form ExpectShows takes as View: RowRange(2, 4) gives {2, 3, 4},
// and Last below First gives an empty list.
inline std::vector<int> RowRange(int First, int Last) {
  std::vector<int> Rows;
  for (int Row = First; Row <= Last; ++Row) Rows.push_back(Row);
  return Rows;
}

inline TextPage FilledPage(std::uint8_t Character, std::uint8_t Colour) {
  TextPage Page;
  for (int Row = 1; Row <= ScreenRows; ++Row) Page.Row(Row).fill(Cell{Character, Colour});
  return Page;
}

// Row by row, every character code, in colours that keep changing.
inline TextPage EveryCharacterPage() {
  TextPage Page;
  for (int Row = 1; Row <= ScreenRows; ++Row) {
    for (int Column = 1; Column <= ScreenColumns; ++Column) {
      // Counts cells from 0 across the rows. The colour changes every 7 cells and runs through 0
      // to 31, so blinking ones occur too: Index 80 gives character 80 in colour 11.
      const int Index = (Row - 1) * ScreenColumns + Column - 1;
      Page.At(Row, Column) =
          Cell{static_cast<std::uint8_t>(Index % 256), static_cast<std::uint8_t>((Index / 7) % 32)};
    }
  }
  return Page;
}

class TerminalDisplayTest : public ::testing::Test {
 protected:
  std::unique_ptr<TerminalDisplay> Open(std::chrono::nanoseconds Interval = std::chrono::hours(1),
                                        bool Utf8 = true) {
    // Tty keeps the descriptor and closes it when the fixture is destroyed.
    return TerminalDisplay::Open(Tty.Terminal(), TerminalDisplay::Options{Interval, Utf8});
  }

  // Checks that the model shows Page's visible part, glyphs and colours:
  // on each terminal row the page row that View gives (1-based), or rows
  // 1 to Rows.
  static void ExpectShows(const ScreenModel& Model, const TextPage& Page, int Rows, int Columns,
                          bool Utf8 = true, const std::vector<int>& View = {}) {
    // A failure here leaves only this function; the calling test runs on.
    ASSERT_TRUE(Model.Faults().empty()) << Model.Faults().front();
    int Wrong = 0;
    // Stops after five wrong cells, so that a shifted page does not flood the report.
    for (int Row = 0; Row < Rows && Wrong < 5; ++Row) {
      for (int Column = 0; Column < Columns && Wrong < 5; ++Column) {
        // A View that is not empty needs at least Rows entries.
        const int PageRow = View.empty() ? Row + 1 : View[static_cast<std::size_t>(Row)];
        const Cell& Want = Page.At(PageRow, Column + 1);
        const ScreenModel::Place& Got = Model.At(Row, Column);
        const char32_t Glyph = Utf8 ? Cp437CodePoint(Want.Character)
                                    : static_cast<char32_t>(Cp437Ascii(Want.Character));
        // Blanks show only the background, which is black everywhere.
        bool Right = Got.Glyph == Glyph && Got.Background == 0;
        if (Want.Character != ' ' && Want.Character != 0 && Want.Character != 255) {
          // The low four bits select the colour and bit 16 the blink: colour 28 must show as
          // terminal colour 9, blinking. Brightness has to come from the colour number, so bold
          // counts as wrong.
          Right = Right && Got.Foreground == Xterm256Of[Want.Colour & 15] &&
                  Got.Blink == ((Want.Colour & 16) != 0) && !Got.Bold;
        }
        if (!Right) {
          ++Wrong;
          ADD_FAILURE() << "cell (" << PageRow << ", " << Column + 1 << "): code "
                        << int{Want.Character} << " colour " << int{Want.Colour} << " shows U+"
                        << std::hex << static_cast<unsigned>(Got.Glyph) << std::dec << " colour "
                        << Got.Foreground << " on " << Got.Background;
        }
      }
    }
  }

  // In place before a test body can call Open. The description has to offer 256 colours, because
  // ExpectShows compares with Xterm256Of.
  ScopedEnvironment Term{"TERM", "xterm-256color"};
  Pty Tty;
};

}  // namespace quarnel

#endif
