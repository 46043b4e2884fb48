/*
 * Draws a text page into a Windows console and keeps it up to date with as few writes as it can.
 * Changed, Refresh and Finish all lead to Draw, which composes the whole page into Composed_,
 * compares it with Sent_ (the cells last written) and sends the differences. The first page that
 * is not blank runs Start once, which clears the window, hides the cursor and fixes where the page
 * lies. Bells are counted and rung after the cells. After Finish the drawing calls and Bell do
 * nothing.
 */
#include "system/windows/display_windows.h"

#include <algorithm>

#include "system/windows/cp437_wide.h"

namespace quarnel {
namespace {

// The console's attribute bits are the PC's colour bits: blue 1, green 2,
// red 4, bright 8; the background stays black.
CHAR_INFO ConsoleCellOf(const Cell& C) {
  CHAR_INFO Made{};
  Made.Char.UnicodeChar = Cp437WideGlyph(C.Character);
  // Keeps the low four bits, so 0x1C becomes 0x0C and no background bit reaches the console.
  Made.Attributes = static_cast<WORD>(C.Colour & 0x0F);
  return Made;
}

bool SameCell(const CHAR_INFO& Left, const CHAR_INFO& Right) {
  return Left.Char.UnicodeChar == Right.Char.UnicodeChar && Left.Attributes == Right.Attributes;
}

// Goes through the console's text output, where a line feed or bell acts as a control when
// processed output is on; SendRegion stores cells instead.
void WriteText(HANDLE Output, const wchar_t* Text, DWORD Size) {
  DWORD Written = 0;
  WriteConsoleW(Output, Text, Size, &Written, nullptr);
}

// The display that has hidden the console's cursor, for ShowCursorNow.
ConsoleDisplay* HidingTheCursor = nullptr;

}  // namespace

// Both queries fail on a handle that is no screen buffer, such as a pipe. The cursor state read
// here is what ShowCursor later restores.
std::unique_ptr<ConsoleDisplay> ConsoleDisplay::Open(HANDLE Output) {
  CONSOLE_SCREEN_BUFFER_INFO Info{};
  CONSOLE_CURSOR_INFO Cursor{};
  if (Output == nullptr || Output == INVALID_HANDLE_VALUE) return nullptr;
  if (!GetConsoleScreenBufferInfo(Output, &Info) || !GetConsoleCursorInfo(Output, &Cursor))
    return nullptr;
  return std::make_unique<ConsoleDisplay>(OpenKey(), Output, Cursor);
}

ConsoleDisplay::ConsoleDisplay(OpenKey /*Key*/, HANDLE Output, const CONSOLE_CURSOR_INFO& Cursor)
    : Output_(Output), SavedCursor_(Cursor) {}

ConsoleDisplay::~ConsoleDisplay() {
  // Only Start hides the cursor and Finish shows it again, so there is something to undo only
  // between the two.
  if (Started_ && !Finished_) ShowCursor();
}

void ConsoleDisplay::ShowCursorNow() {
  if (HidingTheCursor != nullptr) HidingTheCursor->ShowCursor();
}

void ConsoleDisplay::ShowCursor() {
  SetConsoleCursorInfo(Output_, &SavedCursor_);
  // Leaves the pointer alone when another display has hidden the cursor since.
  if (HidingTheCursor == this) HidingTheCursor = nullptr;
}

void ConsoleDisplay::Changed(const TextPage& Shown) {
  if (Finished_) return;
  Dirty_ = true;
  const auto Now = std::chrono::steady_clock::now();
  // A waiting bell draws at once, since it rings only after the page is drawn. With a frame at 0
  // ms, a change at 5 ms only sets Dirty_ and one at 20 ms draws both; no timer does it, so the
  // last change may wait for Refresh or Finish.
  if (Bells_ > 0 || Now - LastFrame_ >= FrameInterval) Draw(Shown);
}

void ConsoleDisplay::Refresh(const TextPage& Shown) {
  if (Finished_) return;
  // Compared cell by cell, so a change that was not announced is drawn too.
  Draw(Shown);
}

void ConsoleDisplay::Bell() {
  if (Finished_) return;
  ++Bells_;
  // With a change still undrawn the bell stays counted, and Draw rings it after the cells.
  if (!Dirty_) RingBells();
}

void ConsoleDisplay::Finish(const TextPage& Shown, int) {
  if (Finished_) return;
  Draw(Shown);
  Finished_ = true;
  // The page stayed blank throughout, so the cursor was neither hidden nor moved.
  if (!Started_) return;
  ShowCursor();
  // With the page at buffer row 10 in a window of 30 rows, the cursor goes to row 35. A window of
  // 25 rows or fewer has no row there, so a line feed from the last drawn row makes one.
  if (WindowRows_ > ScreenRows) {
    SetConsoleCursorPosition(Output_, COORD{Origin_.X, static_cast<SHORT>(Origin_.Y + ScreenRows)});
    return;
  }
  SetConsoleCursorPosition(Output_, COORD{Origin_.X, static_cast<SHORT>(Origin_.Y + Rows_ - 1)});
  WriteText(Output_, L"\n", 1);
}

void ConsoleDisplay::Draw(const TextPage& Shown) {
  LastFrame_ = std::chrono::steady_clock::now();
  Dirty_ = false;
  // Once started, a page that turns blank again is still drawn, which clears the old text.
  if (!Started_ && !Shown.IsBlank()) Start();
  if (Started_) {
    for (int Row = 0; Row < ScreenRows; ++Row) {
      const CellRow& Cells = Shown.Row(Row + 1);
      for (int Column = 0; Column < ScreenColumns; ++Column)
        Composed_[static_cast<std::size_t>(Row * ScreenColumns + Column)] =
            ConsoleCellOf(Cells[static_cast<std::size_t>(Column)]);
    }
    // Sent_ does not yet describe the console, so the first frame goes out without a comparison.
    if (!Drawn_) {
      SendRegion(0, Rows_ - 1, 0, Columns_ - 1);
      Drawn_ = true;
    } else {
      for (int Row = 0; Row < Rows_; ++Row) SendChangesOfRow(Row);
    }
  }
  RingBells();
}

void ConsoleDisplay::Start() {
  Started_ = true;
  CONSOLE_SCREEN_BUFFER_INFO Info{};
  GetConsoleScreenBufferInfo(Output_, &Info);
  // Line feeds at the window's bottom, one for each row that holds anything
  // (down to the cursor's), move that content up out of the window.
  const int Used = std::clamp(Info.dwCursorPosition.Y - Info.srWindow.Top + 1, 0,
                              Info.srWindow.Bottom - Info.srWindow.Top + 1);
  // With the window's top at 10 and the cursor on row 12, Used is 3. The feeds must start from the
  // bottom row, as higher up they would only move the cursor.
  if (Used > 0) {
    SetConsoleCursorPosition(Output_, COORD{0, Info.srWindow.Bottom});
    const std::wstring LineFeeds(static_cast<std::size_t>(Used), L'\n');
    WriteText(Output_, LineFeeds.data(), static_cast<DWORD>(LineFeeds.size()));
  }
  CONSOLE_CURSOR_INFO Hidden = SavedCursor_;
  Hidden.bVisible = FALSE;
  SetConsoleCursorInfo(Output_, &Hidden);
  HidingTheCursor = this;
  // Comes after the line feeds, which can move the window down the buffer.
  PlacePage();
}

void ConsoleDisplay::PlacePage() {
  CONSOLE_SCREEN_BUFFER_INFO Info{};
  GetConsoleScreenBufferInfo(Output_, &Info);
  Origin_ = COORD{Info.srWindow.Left, Info.srWindow.Top};
  // The window's edges are inclusive: 0 to 29 is 30 rows, of which Rows_ takes 25.
  WindowRows_ = Info.srWindow.Bottom - Info.srWindow.Top + 1;
  const int WindowColumns = Info.srWindow.Right - Info.srWindow.Left + 1;
  Rows_ = std::clamp(WindowRows_, 0, ScreenRows);
  Columns_ = std::clamp(WindowColumns, 0, ScreenColumns);
}

// Changes at columns 3 and 10 send 3 to 10 in one write, unchanged cells between them included.
void ConsoleDisplay::SendChangesOfRow(int Row) {
  int First = -1;
  int Last = -1;
  for (int Column = 0; Column < Columns_; ++Column) {
    const auto At = static_cast<std::size_t>(Row * ScreenColumns + Column);
    if (SameCell(Composed_[At], Sent_[At])) continue;
    if (First < 0) First = Column;
    Last = Column;
  }
  if (First >= 0) SendRegion(Row, Row, First, Last);
}

void ConsoleDisplay::SendRegion(int Top, int Bottom, int Left, int Right) {
  // A window with no room gives Rows_ or Columns_ 0, hence an edge of -1 and nothing to send.
  if (Bottom < Top || Right < Left) return;
  SMALL_RECT Region{static_cast<SHORT>(Origin_.X + Left), static_cast<SHORT>(Origin_.Y + Top),
                    static_cast<SHORT>(Origin_.X + Right), static_cast<SHORT>(Origin_.Y + Bottom)};
  // The source position counts from the page's corner, while Region counts from the buffer's.
  WriteConsoleOutputW(Output_, Composed_.data(), COORD{ScreenColumns, ScreenRows},
                      COORD{static_cast<SHORT>(Left), static_cast<SHORT>(Top)}, &Region);
  // Records what was sent, so the next frame compares against it; the + 1 is there because
  // std::copy excludes its end.
  for (int Row = Top; Row <= Bottom; ++Row) {
    const auto From = static_cast<std::size_t>(Row * ScreenColumns);
    std::copy(
        Composed_.begin() + static_cast<std::ptrdiff_t>(From + static_cast<std::size_t>(Left)),
        Composed_.begin() + static_cast<std::ptrdiff_t>(From + static_cast<std::size_t>(Right) + 1),
        Sent_.begin() + static_cast<std::ptrdiff_t>(From + static_cast<std::size_t>(Left)));
  }
}

void ConsoleDisplay::RingBells() {
  for (; Bells_ > 0; --Bells_) WriteText(Output_, L"\a", 1);
}

}  // namespace quarnel
