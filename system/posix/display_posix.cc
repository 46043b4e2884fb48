#include "system/posix/display_posix.h"

#include <langinfo.h>
#include <locale.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <vector>

#include "system/posix/colour_plan.h"
#include "system/posix/terminal_session.h"
#include "system/posix/write_all.h"
#include "system/text/cp437.h"

// Last: the terminal description's header defines many short lower-case
// macros.
#include <term.h>

namespace quarnel {

namespace {

constexpr std::int64_t NoFrameYet = INT64_MIN;

// Cells whose glyph shows no ink, so their colour need not be sent.
bool ShowsBlank(std::uint8_t Character) {
  return Character == ' ' || Character == 0 || Character == 255;
}

// The time base of the frame limit: a coarse clock is plenty for it and costs
// next to nothing, since Changed asks for it at every change.
std::int64_t MonotonicNanoseconds() {
  timespec Now{};
#ifdef CLOCK_MONOTONIC_COARSE
  clock_gettime(CLOCK_MONOTONIC_COARSE, &Now);
#else
  clock_gettime(CLOCK_MONOTONIC, &Now);
#endif
  return static_cast<std::int64_t>(Now.tv_sec) * 1000000000 + Now.tv_nsec;
}

// The locale of the environment, asked without changing the program's own.
bool LocaleIsUtf8() {
  const locale_t Environment = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (Environment == static_cast<locale_t>(nullptr)) return false;
  std::string Codeset;
  if (const char* Name = nl_langinfo_l(CODESET, Environment)) {
    for (const char* P = Name; *P; ++P) {
      if (*P != '-' && *P != '_') {
        Codeset += static_cast<char>(std::tolower(static_cast<unsigned char>(*P)));
      }
    }
  }
  freelocale(Environment);
  return Codeset == "utf8";
}

}  // namespace

std::unique_ptr<TerminalDisplay> TerminalDisplay::Open(int Fd) {
  return Open(Fd, DefaultOptions());
}

std::unique_ptr<TerminalDisplay> TerminalDisplay::Open(int Fd, const Options& With) {
  if (!::isatty(Fd)) return nullptr;
  // The description is read into its sequences and let go again, so the
  // library's current terminal stays whatever it was.
  TERMINAL* const Before = cur_term;
  int Error = 0;
  const bool Described = setupterm(nullptr, Fd, &Error) == 0;
  std::unique_ptr<TerminalSequences> Terminal = Described ? ReadTerminalSequences() : nullptr;
  if (cur_term != Before) del_curterm(set_curterm(Before));
  if (!Terminal) return nullptr;
  const bool Utf8 = With.Utf8.value_or(LocaleIsUtf8());
  return std::make_unique<TerminalDisplay>(OpenKey(), Fd, std::move(Terminal), Utf8,
                                           With.FrameInterval);
}

TerminalDisplay::TerminalDisplay(OpenKey /*Key*/, int Fd,
                                 std::unique_ptr<TerminalSequences> Terminal, bool Utf8,
                                 std::chrono::nanoseconds FrameInterval)
    : Fd_(Fd), Terminal_(std::move(Terminal)), Utf8_(Utf8), FrameInterval_(FrameInterval) {
  Rows_ = Terminal_->Rows;
  Columns_ = Terminal_->Columns;
  QuerySize();
  // A full frame of three-byte glyphs with a colour change in every cell.
  Frame_.reserve(ScreenRows * ScreenColumns * 16);
}

TerminalDisplay::~TerminalDisplay() {
  if (!Started_ || Finished_) return;
  Frame_ = Terminal_->Plain + Terminal_->ShowCursor;
  Send();
  TerminalSession::DisarmReset();
}

void TerminalDisplay::QuerySize() {
  winsize Size{};
  if (::ioctl(Fd_, TIOCGWINSZ, &Size) == 0 && Size.ws_row > 0 && Size.ws_col > 0) {
    Rows_ = Size.ws_row;
    Columns_ = Size.ws_col;
  }
  if (Started_) ArmGiveBack();
}

std::string TerminalDisplay::CursorBelowFrame() const {
  if (Rows_ > ScreenRows) return Terminal_->CursorBelowFrame;
  // No row below the frame: the line feed makes one.
  return Terminal_->CursorTo[static_cast<unsigned>((Rows_ - 1) * ScreenColumns)] + "\r\n";
}

void TerminalDisplay::ArmGiveBack() {
  TerminalSession::ArmReset(Fd_, Terminal_->Plain + Terminal_->ShowCursor, CursorBelowFrame());
}

std::string TerminalDisplay::ScrollAway() const {
  const int Reachable = std::min(Rows_, ScreenRows);
  std::string Bytes = Terminal_->CursorTo[static_cast<unsigned>((Reachable - 1) * ScreenColumns)];
  const int LineFeeds = Rows_ - Reachable + Rows_;
  Bytes.append(static_cast<std::size_t>(LineFeeds), '\n');
  return Bytes;
}

void TerminalDisplay::TakeResize() {
  if (!TerminalSession::TakeResize()) return;
  QuerySize();
  Full_ = true;
  Dirty_ = true;
}

bool TerminalDisplay::Due() {
  if (FrameInterval_.count() <= 0 || LastFrame_ == NoFrameYet) return true;
  return MonotonicNanoseconds() - LastFrame_ >= FrameInterval_.count();
}

void TerminalDisplay::Changed(const TextPage& Shown) {
  if (Finished_) return;
  Dirty_ = true;
  TakeResize();
  if (Bells_ > 0 || Due()) Draw(Shown);
}

void TerminalDisplay::Refresh(const TextPage& Shown) {
  if (Finished_) return;
  TakeResize();
  // Compared cell by cell, so a change that was not announced is drawn too.
  Draw(Shown);
}

void TerminalDisplay::Bell() {
  if (Finished_) return;
  ++Bells_;
  // The screen is up to date unless a frame is waiting.
  if (Dirty_) return;
  Frame_.assign(static_cast<std::size_t>(Bells_), '\a');
  Bells_ = 0;
  Send();
}

void TerminalDisplay::Finish(const TextPage& Shown, int) {
  if (Finished_) return;
  TakeResize();
  Frame_.clear();
  Finished_ = true;
  // In the background the shell owns the screen: the program leaves it as
  // it is, but for the cursor it hid, which it shows again.
  if (!TerminalSession::InForeground(Fd_)) {
    if (Started_) ShowCursorFromTheBackground();
    TerminalSession::DisarmReset();
    return;
  }
  Compose(Shown);
  if (Started_) {
    Frame_ += Terminal_->Plain;
    Frame_ += Terminal_->ShowCursor;
    Frame_ += CursorBelowFrame();
  }
  Send();
  if (Started_) TerminalSession::DisarmReset();
}

void TerminalDisplay::ShowCursorFromTheBackground() {
  Frame_ = Terminal_->Plain;
  Frame_ += Terminal_->ShowCursor;
  const TtouHeldBack Held;  // a terminal set to tostop lets these bytes through
  WriteFrame();
}

void TerminalDisplay::Draw(const TextPage& Shown) {
  Frame_.clear();
  if (!TerminalSession::InForeground(Fd_)) {
    // Drawn whole once the program is back in the foreground, over
    // whatever the shell has shown meanwhile.
    if (FrameInterval_.count() > 0) LastFrame_ = MonotonicNanoseconds();
    Full_ = true;
    Dirty_ = true;
    return;
  }
  TerminalSession::Reclaim();
  Compose(Shown);
  Send();
}

void TerminalDisplay::Compose(const TextPage& Shown) {
  if (FrameInterval_.count() > 0) LastFrame_ = MonotonicNanoseconds();
  Dirty_ = false;
  bool First = false;
  if (!Started_ && !Shown.IsBlank()) {
    Started_ = First = true;
    Full_ = true;
    ArmGiveBack();
  }
  if (Started_) {
    if (Full_) {
      // What the terminal showed goes into its scrollback first; after that
      // every cell beside and below the frame is blank.
      Frame_ += Terminal_->Plain;
      if (First) Frame_ += ScrollAway();
      Frame_ += Terminal_->Clear;
      Frame_ += Terminal_->HideCursor;
      Colour_ = UnknownColour;
      CursorRow_ = CursorColumn_ = -1;
    }
    ChooseView(Shown);
    ComposeCells(Shown);
    Full_ = false;
  }
  Frame_.append(static_cast<std::size_t>(Bells_), '\a');
  Bells_ = 0;
}

bool TerminalDisplay::RowIsBlank(const CellRow& Cells) {
  return std::all_of(Cells.begin(), Cells.end(),
                     [](const Cell& C) { return ShowsBlank(C.Character); });
}

void TerminalDisplay::ChooseView(const TextPage& Shown) {
  // The row being written: the lowest row above the bottom line that
  // changed since the last frame.
  for (int Row = ScreenRows - 1; Row >= 1; --Row) {
    if (!(Shown.Row(Row) == Seen_[static_cast<unsigned>(Row - 1)])) {
      Focus_ = Row;
      break;
    }
  }
  for (int Row = 1; Row <= ScreenRows; ++Row)
    Seen_[static_cast<unsigned>(Row - 1)] = Shown.Row(Row);

  const int Rows = std::min(Rows_, ScreenRows);
  if (Rows == ScreenRows) {
    for (int Row = 0; Row < Rows; ++Row) View_[static_cast<unsigned>(Row)] = Row + 1;
    return;
  }
  std::vector<int> Candidates;
  for (int Row = 1; Row <= ScreenRows; ++Row) Candidates.push_back(Row);
  // Rows 2 and 24 stay blank around the print window once the frame is
  // shown: they go first.
  for (const int Spare : {2, 24}) {
    if (static_cast<int>(Candidates.size()) > Rows && RowIsBlank(Shown.Row(Spare)))
      std::erase(Candidates, Spare);
  }
  // Still too many: the rows that fit, ending with the row being written
  // when it lies below them.
  const auto Focus = std::upper_bound(Candidates.begin(), Candidates.end(), Focus_);
  const int Last = std::max(static_cast<int>(Focus - Candidates.begin()) - 1, Rows - 1);
  const int First = std::max(0, Last - (Rows - 1));
  for (int Row = 0; Row < Rows; ++Row)
    View_[static_cast<unsigned>(Row)] = Candidates[static_cast<unsigned>(First + Row)];
}

void TerminalDisplay::ComposeCells(const TextPage& Shown) {
  const int Rows = std::min(Rows_, ScreenRows);
  const int Columns = std::min(Columns_, ScreenColumns);
  for (int Row = 0; Row < Rows; ++Row) {
    const CellRow& Cells = Shown.Row(View_[static_cast<unsigned>(Row)]);
    const CellRow& Was = Drawn_[static_cast<unsigned>(Row)];
    for (int Column = 0; Column < Columns; ++Column) {
      const Cell& Now = Cells[static_cast<unsigned>(Column)];
      if (!Full_ && Now == Was[static_cast<unsigned>(Column)]) continue;
      // Writing the terminal's last cell would scroll it, where the margin
      // does not wait for the next character.
      if (Terminal_->AutoMarginScrolls && Row == Rows_ - 1 && Column == Columns_ - 1) continue;
      MoveTo(Row, Column, Cells);
      Put(Now, Row, Column);
    }
  }
}

void TerminalDisplay::MoveTo(int Row, int Column, const CellRow& Cells) {
  if (Row == CursorRow_ && Column == CursorColumn_) return;
  // A short gap on the same row costs less sent again than jumped over.
  constexpr int ShortGap = 3;
  if (Row == CursorRow_ && CursorColumn_ < Column && Column - CursorColumn_ <= ShortGap) {
    while (CursorColumn_ < Column) {
      Put(Cells[static_cast<unsigned>(CursorColumn_)], Row, CursorColumn_);
    }
    return;
  }
  Frame_ += Terminal_->CursorTo[static_cast<unsigned>(Row * ScreenColumns + Column)];
  CursorRow_ = Row;
  CursorColumn_ = Column;
}

void TerminalDisplay::Put(const Cell& C, int Row, int Column) {
  const int Colour = C.Colour & 31;
  if (Colour != Colour_ && (!ShowsBlank(C.Character) || Colour_ == UnknownColour)) {
    Frame_ +=
        Terminal_->ColourChange[static_cast<unsigned>(Colour_)][static_cast<unsigned>(Colour)];
    Colour_ = Colour;
  }
  if (Utf8_) {
    Frame_ += Cp437Utf8(C.Character);
  } else {
    Frame_ += Cp437Ascii(C.Character);
  }
  Drawn_[static_cast<unsigned>(Row)][static_cast<unsigned>(Column)] = C;
  CursorColumn_ = Column + 1;
  // At the terminal's right margin the cursor's next place is uncertain.
  if (CursorColumn_ >= Columns_) CursorRow_ = CursorColumn_ = -1;
}

void TerminalDisplay::Send() {
  if (!TerminalSession::InForeground(Fd_)) Frame_.clear();
  WriteFrame();
}

void TerminalDisplay::WriteFrame() {
  // A terminal that takes nothing must not hold a program asked to stop;
  // the next frame tries again.
  if (!Broken_) {
    const WriteOutcome Outcome = WriteAll(Fd_, Frame_);
    Broken_ = Outcome.Unwritten > 0 && !Outcome.Stopped;
  }
  Frame_.clear();
}

}  // namespace quarnel
