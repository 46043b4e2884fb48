#include "system/posix/display_posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "system/posix/terminal_session.h"
#include "system/text/cp437.h"
#include "testing/posix/pty_fixture.h"
#include "testing/posix/scoped_environment_fixture.h"

namespace quarnel {
namespace {

// A strict model of the terminal screen, for the sequences of an ANSI
// terminal description: it keeps glyphs and colours per cell and notes
// anything that a display must never send.
class ScreenModel {
 public:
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

  const Place& At(int Row, int Column) const {
    return Places_[static_cast<std::size_t>(Row) * static_cast<std::size_t>(Columns_) +
                   static_cast<std::size_t>(Column)];
  }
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
      if (Row_ == Rows_ - 1) {
        ++Scrolls_;
      } else {
        ++Row_;
      }
    } else if (Byte < 0x20 || Byte == 0x7F) {
      Faults_.push_back("control byte " + std::to_string(Byte));
    } else if (Byte < 0x80 || !Utf8_) {
      if (Byte >= 0x80) Faults_.push_back("byte above ASCII " + std::to_string(Byte));
      Print(Byte);
    } else {
      return Utf8(Bytes, I);
    }
    return I + 1;
  }

  std::size_t Utf8(const std::string& Bytes, std::size_t I) {
    const auto Lead = static_cast<unsigned char>(Bytes[I]);
    const std::size_t Size = Lead >= 0xF0 ? 4 : Lead >= 0xE0 ? 3 : Lead >= 0xC0 ? 2 : 0;
    if (Size == 0 || I + Size > Bytes.size()) {
      Faults_.push_back("broken UTF-8 at " + std::to_string(I));
      return I + 1;
    }
    char32_t Point = Lead & (0x7F >> Size);
    for (std::size_t K = 1; K < Size; ++K) {
      const auto Next = static_cast<unsigned char>(Bytes[I + K]);
      if ((Next & 0xC0) != 0x80) {
        Faults_.push_back("broken UTF-8 at " + std::to_string(I));
        return I + 1;
      }
      Point = (Point << 6) | (Next & 0x3F);
    }
    if (Point >= 0x80 && Point <= 0x9F) Faults_.push_back("C1 control " + std::to_string(Point));
    Print(Point);
    return I + Size;
  }

  std::size_t Escape(const std::string& Bytes, std::size_t I) {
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
    Control(Bytes.substr(I + 2, End - I - 2), Bytes[End]);
    return End + 1;
  }

  static std::vector<int> Numbers(const std::string& Text) {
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
      std::fill(Places_.begin(), Places_.end(), Place{});
      ++Clears_;
    } else if ((Final == 'h' || Final == 'l') && Private && Values[0] == 12) {
      // Cursor blinking: no matter.
    } else {
      Faults_.push_back("unknown sequence " + Parameters + Final);
    }
  }

  void Colours(const std::vector<int>& Values) {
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
    Target = Pen_;
    Target.Glyph = Glyph;
    WrittenAt_[static_cast<std::size_t>(Row_) * static_cast<std::size_t>(Columns_) +
               static_cast<std::size_t>(Column_)] = true;
    ++Column_;  // past the margin the next character would be a fault
  }

  int Rows_, Columns_;
  bool Utf8_;
  std::vector<Place> Places_;
  std::vector<bool> WrittenAt_ = std::vector<bool>(Places_.size());
  Place Pen_{};
  int Row_ = 0, Column_ = 0;
  bool CursorVisible_ = true;
  int Bells_ = 0, Scrolls_ = 0, Clears_ = 0;
  std::vector<std::string> Faults_;
};

// The terminal colour that each colour of the PC palette should become on a
// terminal with 256 colours.
constexpr int Xterm256Of[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

std::vector<int> RowRange(int First, int Last) {
  std::vector<int> Rows;
  for (int Row = First; Row <= Last; ++Row) Rows.push_back(Row);
  return Rows;
}

TextPage FilledPage(std::uint8_t Character, std::uint8_t Colour) {
  TextPage Page;
  for (int Row = 1; Row <= ScreenRows; ++Row) Page.Row(Row).fill(Cell{Character, Colour});
  return Page;
}

// Row by row, every character code, in colours that keep changing.
TextPage EveryCharacterPage() {
  TextPage Page;
  for (int Row = 1; Row <= ScreenRows; ++Row) {
    for (int Column = 1; Column <= ScreenColumns; ++Column) {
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
    return TerminalDisplay::Open(Tty.Terminal(), TerminalDisplay::Options{Interval, Utf8});
  }

  // Checks that the model shows Page's visible part, glyphs and colours:
  // on each terminal row the page row that View gives (1-based), or rows
  // 1 to Rows.
  static void ExpectShows(const ScreenModel& Model, const TextPage& Page, int Rows, int Columns,
                          bool Utf8 = true, const std::vector<int>& View = {}) {
    ASSERT_TRUE(Model.Faults().empty()) << Model.Faults().front();
    int Wrong = 0;
    for (int Row = 0; Row < Rows && Wrong < 5; ++Row) {
      for (int Column = 0; Column < Columns && Wrong < 5; ++Column) {
        const int PageRow = View.empty() ? Row + 1 : View[static_cast<std::size_t>(Row)];
        const Cell& Want = Page.At(PageRow, Column + 1);
        const ScreenModel::Place& Got = Model.At(Row, Column);
        const char32_t Glyph = Utf8 ? Cp437CodePoint(Want.Character)
                                    : static_cast<char32_t>(Cp437Ascii(Want.Character));
        // Blanks show only the background, which is black everywhere.
        bool Right = Got.Glyph == Glyph && Got.Background == 0;
        if (Want.Character != ' ' && Want.Character != 0 && Want.Character != 255) {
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

  ScopedEnvironment Term{"TERM", "xterm-256color"};
  Pty Tty;
};

TEST_F(TerminalDisplayTest, NothingIsSentWhileThePageIsStillBlank) {
  auto Screen = Open(std::chrono::nanoseconds(0));
  ASSERT_NE(Screen, nullptr);
  const TextPage Blank;
  Screen->Changed(Blank);
  Screen->Refresh(Blank);
  EXPECT_EQ(Tty.Take(), "");
  Screen->Finish(Blank, 1);
  EXPECT_EQ(Tty.Take(), "");
}

TEST_F(TerminalDisplayTest, FirstFrameDrawsTheWholePageAndHidesTheCursor) {
  auto Screen = Open();
  ASSERT_NE(Screen, nullptr);
  TextPage Page;
  Page.At(1, 1) = Cell{176, 11};  // one cell differs from a blank page
  Screen->Changed(Page);
  const std::string First = Tty.Take();
  ScreenModel Model(25, 80, true);
  Model.Feed(First);
  ExpectShows(Model, Page, 25, 80);
  EXPECT_FALSE(Model.CursorVisible());
  for (int Row = 0; Row < 25; ++Row) {
    for (int Column = 0; Column < 80; ++Column) ASSERT_TRUE(Model.Written(Row, Column));
  }
}

TEST_F(TerminalDisplayTest, LaterFramesSendOnlyTheChangedCells) {
  auto Screen = Open();
  ASSERT_NE(Screen, nullptr);
  TextPage Page = EveryCharacterPage();
  Screen->Refresh(Page);
  const std::string Full = Tty.Take();
  ScreenModel Model(25, 80, true);
  Model.Feed(Full);

  Page.At(12, 40) = Cell{'X', 14};
  Screen->Refresh(Page);
  const std::string One = Tty.Take();
  EXPECT_LT(One.size(), 30u);
  EXPECT_LT(One.size() * 50, Full.size());
  Model.Feed(One);
  ExpectShows(Model, Page, 25, 80);

  // Nothing changed, nothing sent.
  Screen->Refresh(Page);
  EXPECT_EQ(Tty.Take(), "");
}

TEST_F(TerminalDisplayTest, ManyRandomChangesKeepTheScreenEqualToThePage) {
  auto Screen = Open();
  ASSERT_NE(Screen, nullptr);
  TextPage Page = FilledPage('.', 7);
  ScreenModel Model(25, 80, true);
  std::mt19937 Random(437);
  for (int Round = 0; Round < 200; ++Round) {
    const int Changes = static_cast<int>(Random() % 40);
    for (int K = 0; K < Changes; ++K) {
      Page.At(static_cast<int>(Random() % 25) + 1, static_cast<int>(Random() % 80) + 1) =
          Cell{static_cast<std::uint8_t>(Random() % 256), static_cast<std::uint8_t>(Random() % 32)};
    }
    if (Round % 10 == 0) Page.ScrollUp(3, 23, Cell{' ', 3});
    Screen->Refresh(Page);
    Model.Feed(Tty.Take());
    ExpectShows(Model, Page, 25, 80);
    if (HasFailure()) return;
  }
}

TEST_F(TerminalDisplayTest, NoByteOfACellReachesTheTerminalAsAControlCode) {
  for (const bool Utf8 : {true, false}) {
    Pty Own;
    auto Screen = TerminalDisplay::Open(Own.Terminal(), {std::chrono::hours(1), Utf8});
    ASSERT_NE(Screen, nullptr);
    const TextPage Page = EveryCharacterPage();
    Screen->Refresh(Page);
    Screen->Finish(Page, 25);
    const std::string Sent = Own.Take();
    // The model takes ESC only as the start of a known sequence and flags
    // every other control byte, C1 codes and broken UTF-8.
    ScreenModel Model(25, 80, Utf8);
    Model.Feed(Sent);
    ExpectShows(Model, Page, 25, 80, Utf8);
    for (std::size_t I = 0; I < Sent.size(); ++I) {
      const auto Byte = static_cast<unsigned char>(Sent[I]);
      if (Byte == 0x1B) {
        ASSERT_TRUE(Sent[I + 1] == '[' || Sent[I + 1] == '(') << "at " << I;
      } else if (!Utf8) {
        ASSERT_TRUE(Byte == '\r' || Byte == '\n' || (Byte >= 0x20 && Byte < 0x7F)) << "at " << I;
      }
    }
  }
}

TEST_F(TerminalDisplayTest, PaletteColoursBecomeTheTerminalsColours) {
  struct Case {
    const char* Term;
    int Colour;
    int Foreground;
    bool Bold;
    bool Blink;
  };
  const Case Cases[] = {
      {"xterm-256color", 0, 0, false, false},
      {"xterm-256color", 1, 4, false, false},
      {"xterm-256color", 2, 2, false, false},
      {"xterm-256color", 3, 6, false, false},
      {"xterm-256color", 4, 1, false, false},
      {"xterm-256color", 5, 5, false, false},
      {"xterm-256color", 6, 3, false, false},
      {"xterm-256color", 7, 7, false, false},
      {"xterm-256color", 8, 8, false, false},
      {"xterm-256color", 9, 12, false, false},
      {"xterm-256color", 11, 14, false, false},
      {"xterm-256color", 12, 9, false, false},
      {"xterm-256color", 14, 11, false, false},
      {"xterm-256color", 15, 15, false, false},
      {"xterm-256color", 20, 1, false, true},
      {"xterm-256color", 30, 11, false, true},
      // Eight colours: the bright ones are bold.
      {"xterm", 4, 1, false, false},
      {"xterm", 11, 6, true, false},
      {"xterm", 14, 3, true, false},
      {"xterm", 7, 7, false, false},
      {"xterm", 31, 7, true, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.Term) + " colour " + std::to_string(C.Colour));
    ScopedEnvironment Terminal("TERM", C.Term);
    Pty Own;
    auto Screen = TerminalDisplay::Open(Own.Terminal(), {std::chrono::hours(1), true});
    ASSERT_NE(Screen, nullptr);
    // A bright cell before and after, so that leaving bold is seen too.
    TextPage Page;
    Page.At(1, 1) = Cell{'a', 15};
    Page.At(1, 2) = Cell{'b', static_cast<std::uint8_t>(C.Colour)};
    Page.At(1, 3) = Cell{'c', 2};
    Screen->Refresh(Page);
    ScreenModel Model(25, 80, true);
    Model.Feed(Own.Take());
    ASSERT_TRUE(Model.Faults().empty()) << Model.Faults().front();
    const ScreenModel::Place& Got = Model.At(0, 1);
    EXPECT_EQ(Got.Glyph, U'b');
    EXPECT_EQ(Got.Foreground, C.Foreground);
    EXPECT_EQ(Got.Background, 0);
    EXPECT_EQ(Got.Bold, C.Bold);
    EXPECT_EQ(Got.Blink, C.Blink);
    EXPECT_EQ(Model.At(0, 2).Foreground, 2);
    EXPECT_FALSE(Model.At(0, 2).Bold);
    EXPECT_FALSE(Model.At(0, 2).Blink);
  }
}

TEST_F(TerminalDisplayTest, AColourIsSentOnlyWhenItChanges) {
  auto Screen = Open();
  ASSERT_NE(Screen, nullptr);
  TextPage Page = FilledPage('x', 4);
  Page.At(25, 80) = Cell{'y', 14};
  Screen->Refresh(Page);
  const std::string Sent = Tty.Take();
  auto Count = [&](const std::string& What) {
    std::size_t N = 0;
    for (std::size_t At = Sent.find(What); At != std::string::npos; At = Sent.find(What, At + 1))
      ++N;
    return N;
  };
  EXPECT_EQ(Count("\033[31m"), 1u);
  EXPECT_EQ(Count("\033[93m"), 1u);
}

TEST_F(TerminalDisplayTest, ChangedHoldsFramesBackButRefreshAndBellsDoNot) {
  auto Held = Open(std::chrono::hours(1));
  ASSERT_NE(Held, nullptr);
  TextPage Page;
  Page.At(5, 1) = Cell{'A', 4};
  Held->Changed(Page);  // the first frame is not held back
  ScreenModel Model(25, 80, true);
  Model.Feed(Tty.Take());
  ExpectShows(Model, Page, 25, 80);

  Page.At(5, 2) = Cell{'B', 4};
  Held->Changed(Page);
  EXPECT_EQ(Tty.Take(), "");
  Held->Refresh(Page);
  Model.Feed(Tty.Take());
  ExpectShows(Model, Page, 25, 80);

  // A bell waits for the screen to be up to date, then goes with it.
  Page.At(5, 3) = Cell{'C', 4};
  Held->Changed(Page);
  Held->Bell();
  EXPECT_EQ(Tty.Take(), "");
  Held->Changed(Page);
  const std::string WithBell = Tty.Take();
  ASSERT_FALSE(WithBell.empty());
  EXPECT_EQ(WithBell.back(), '\a');
  Model.Feed(WithBell);
  ExpectShows(Model, Page, 25, 80);
  EXPECT_EQ(Model.Bells(), 1);

  // On an up-to-date screen it rings at once.
  Held->Bell();
  EXPECT_EQ(Tty.Take(), "\a");
}

TEST_F(TerminalDisplayTest, WithoutAFrameLimitEveryChangeIsDrawn) {
  auto Screen = Open(std::chrono::nanoseconds(0));
  ASSERT_NE(Screen, nullptr);
  TextPage Page;
  ScreenModel Model(25, 80, true);
  for (int Column = 1; Column <= 10; ++Column) {
    Page.At(7, Column) = Cell{'0', 3};
    Screen->Changed(Page);
    Model.Feed(Tty.Take());
    ExpectShows(Model, Page, 25, 80);
  }
}

TEST_F(TerminalDisplayTest, FinishLeavesTheScreenAndPutsTheCursorBelowIt) {
  struct Case {
    int Rows;
    int CursorRow;  // 0-based, in the model
    int Scrolls;
  };
  // The first frame scrolls what the terminal showed away, one screen.
  const Case Cases[] = {{30, 25, 30}, {26, 25, 26}, {25, 24, 26}, {10, 9, 11}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Rows) + " rows");
    Pty Own(C.Rows, 80);
    auto Screen = TerminalDisplay::Open(Own.Terminal(), {std::chrono::hours(1), true});
    ASSERT_NE(Screen, nullptr);
    TextPage Page = FilledPage('#', 7);
    Screen->Refresh(Page);
    Page.At(24, 1) = Cell{'!', 14};  // drawn by Finish
    Screen->Finish(Page, 23);
    ScreenModel Model(C.Rows, 80, true);
    Model.Feed(Own.Take());
    // Ten rows show the rows up to the one written last, 24.
    ExpectShows(Model, Page, std::min(C.Rows, 25), 80, true,
                C.Rows < 25 ? RowRange(15, 24) : std::vector<int>{});
    EXPECT_TRUE(Model.CursorVisible());
    EXPECT_EQ(Model.CursorRow(), C.CursorRow);
    EXPECT_EQ(Model.CursorColumn(), 0);
    EXPECT_EQ(Model.Scrolls(), C.Scrolls);
    EXPECT_EQ(Model.Pen().Foreground, -1);
    EXPECT_EQ(Model.Pen().Background, -1);
    // Nothing after the end.
    Page.At(1, 1) = Cell{'?', 4};
    Screen->Changed(Page);
    Screen->Refresh(Page);
    Screen->Bell();
    EXPECT_EQ(Own.Take(), "");
  }
}

TEST_F(TerminalDisplayTest, ADisplayLeftWithoutFinishShowsTheCursorAgain) {
  {
    auto Screen = Open();
    ASSERT_NE(Screen, nullptr);
    Screen->Refresh(FilledPage('z', 2));
  }
  ScreenModel Model(25, 80, true);
  Model.Feed(Tty.Take());
  ASSERT_TRUE(Model.Faults().empty());
  EXPECT_TRUE(Model.CursorVisible());
  EXPECT_EQ(Model.Pen().Foreground, -1);
}

TEST_F(TerminalDisplayTest, ASmallerTerminalShowsWhatFitsAndNothingBeyond) {
  Tty.Resize(10, 40);
  auto Screen = Open();
  ASSERT_NE(Screen, nullptr);
  EXPECT_EQ(Screen->TerminalRows(), 10);
  EXPECT_EQ(Screen->TerminalColumns(), 40);
  TextPage Page = EveryCharacterPage();
  Screen->Refresh(Page);
  Page.At(10, 40) = Cell{'Q', 5};
  Page.At(10, 41) = Cell{'R', 5};
  Page.At(11, 1) = Cell{'S', 5};
  Page.At(25, 80) = Cell{'T', 5};
  Screen->Refresh(Page);
  ScreenModel Model(10, 40, true);
  Model.Feed(Tty.Take());
  // The rows that fit, up to the lowest row written last, 11.
  ExpectShows(Model, Page, 10, 40, true, RowRange(2, 11));
}

// A page as the program shows it: the title on row 1, the version line on
// row 25, rows 3 to Written filled, rows 2 and 24 blank.
TextPage FramePage(int Written) {
  TextPage Page;
  Page.Row(1).fill(Cell{176, 11});
  Page.Row(25).fill(Cell{'v', 7});
  for (int Row = 3; Row <= Written; ++Row)
    Page.Row(Row).fill(Cell{static_cast<std::uint8_t>('a' + Row), 4});
  return Page;
}

TEST_F(TerminalDisplayTest, AShortTerminalShowsTheFrameWithoutItsBlankRowsOrFollowsTheWriting) {
  struct Case {
    int Rows;
    int Written;  // the last row written
    std::vector<int> View;
  };
  std::vector<int> WithoutRow2 = RowRange(3, 25);
  WithoutRow2.insert(WithoutRow2.begin(), 1);
  std::vector<int> WithoutRows2And24 = RowRange(3, 23);
  WithoutRows2And24.insert(WithoutRows2And24.begin(), 1);
  WithoutRows2And24.push_back(25);
  std::vector<int> TopOfTwenty = RowRange(3, 21);
  TopOfTwenty.insert(TopOfTwenty.begin(), 1);
  const Case Cases[] = {
      {24, 14, WithoutRow2},        // the whole frame
      {24, 23, WithoutRow2},        //
      {23, 14, WithoutRows2And24},  // still the whole frame
      {20, 14, TopOfTwenty},        // from the top: the written row fits
      {20, 23, RowRange(4, 23)},    // the rows up to the written one
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Rows) + " rows, row " + std::to_string(C.Written) + " written");
    Pty Own(C.Rows, 80);
    auto Screen = TerminalDisplay::Open(Own.Terminal(), {std::chrono::hours(1), true});
    ASSERT_NE(Screen, nullptr);
    Screen->Refresh(FramePage(3));
    const TextPage Page = FramePage(C.Written);
    Screen->Refresh(Page);
    ScreenModel Model(C.Rows, 80, true);
    Model.Feed(Own.Take());
    ExpectShows(Model, Page, C.Rows, 80, true, C.View);
  }
}

TEST_F(TerminalDisplayTest, AfterAResizeTheWholePageIsDrawnAgain) {
  TerminalSession Session(Tty.Terminal());
  auto Screen = Open();
  ASSERT_NE(Screen, nullptr);
  const TextPage Page = EveryCharacterPage();
  Screen->Refresh(Page);
  Tty.Take();

  Tty.Resize(12, 50);
  std::raise(SIGWINCH);
  Screen->Refresh(Page);
  ScreenModel Small(12, 50, true);
  Small.Feed(Tty.Take());
  ExpectShows(Small, Page, 12, 50, true, RowRange(13, 24));
  EXPECT_FALSE(Small.CursorVisible());

  Tty.Resize(40, 100);
  std::raise(SIGWINCH);
  Screen->Refresh(Page);
  ScreenModel Large(40, 100, true);
  Large.Feed(Tty.Take());
  ExpectShows(Large, Page, 25, 80);
  for (int Row = 0; Row < 40; ++Row) {
    for (int Column = 0; Column < 100; ++Column) {
      if (Row >= 25 || Column >= 80) {
        ASSERT_FALSE(Large.Written(Row, Column));
      }
    }
  }
}

TEST_F(TerminalDisplayTest, PaddingOfSlowTerminalsIsLeftOut) {
  ScopedEnvironment Terminal("TERM", "vt100");  // "$<5>" in its cursor motion
  auto Screen = Open();
  ASSERT_NE(Screen, nullptr);
  Screen->Refresh(EveryCharacterPage());
  Screen->Finish(EveryCharacterPage(), 25);
  const std::string Sent = Tty.Take();
  EXPECT_NE(Sent.find("\033[25;1H"), std::string::npos);
  EXPECT_EQ(Sent.find("$<"), std::string::npos);
}

TEST_F(TerminalDisplayTest, GlyphsFollowTheLocalesCodeset) {
  struct Case {
    const char* Locale;
    bool Utf8;
  };
  for (const Case C : {Case{"C.UTF-8", true}, Case{"C", false}, Case{"POSIX", false}}) {
    SCOPED_TRACE(C.Locale);
    ScopedEnvironment Locale("LC_ALL", C.Locale);
    auto Screen = TerminalDisplay::Open(Tty.Terminal());
    ASSERT_NE(Screen, nullptr);
    EXPECT_EQ(Screen->Utf8(), C.Utf8);
  }
}

TEST_F(TerminalDisplayTest, OpenRefusesWhatCannotShowTheScreen) {
  struct Case {
    const char* Term;
    bool Opens;
  };
  const Case Cases[] = {
      {"dumb", false}, {nullptr, false}, {"", false},    {"no-such-terminal", false},
      {"vt100", true}, {"linux", true},  {"xterm", true}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Term ? C.Term : "unset");
    ScopedEnvironment Terminal("TERM", C.Term);
    EXPECT_EQ(TerminalDisplay::Open(Tty.Terminal()) != nullptr, C.Opens);
  }
  int Pipe[2];
  ASSERT_EQ(::pipe(Pipe), 0);
  EXPECT_EQ(TerminalDisplay::Open(Pipe[1]), nullptr);
  ::close(Pipe[0]);
  ::close(Pipe[1]);
}

}  // namespace
}  // namespace quarnel
