#ifndef QUARNEL_SYSTEM_POSIX_DISPLAY_POSIX_H
#define QUARNEL_SYSTEM_POSIX_DISPLAY_POSIX_H

// The display on a POSIX terminal, drawn through its terminal description.

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "system/display.h"
#include "system/posix/terminal_sequences.h"
#include "system/text/text_page.h"

namespace quarnel {

// The console's shown page on a real terminal, in its top-left 80 columns
// and 25 rows. A narrower terminal shows the left part of each row. A
// shorter one leaves out rows 2 and 24 while they are blank (as they are
// around the print window once the frame is shown), so 23 rows show the
// whole frame; with fewer rows still it shows as many as fit, from the top,
// or ending with the row being written (the lowest row above the version
// line that changed last) when that lies below them.
//
// Nothing is drawn while the shown page is still blank, so the screen goes
// on showing what it showed when the program started; the first page that
// differs is drawn whole, in one write, after what the terminal showed has
// been scrolled into its scrollback and the screen cleared, so that no cell
// beside or below the frame holds old text. After that, each frame sends only
// the cells that changed since the frame before, at most one frame per
// FrameInterval from Changed; Refresh and Finish draw at once. After the
// terminal's size changes, or the program is continued (both noted by
// TerminalSession::TakeResize), the screen is cleared and the whole page
// drawn again. Nothing is sent while the program is in the background of
// the terminal; it is drawn whole when it comes back.
//
// Colours are the 16 of the PC text palette, mapped to the terminal's ANSI
// colours (bright ones as colours 8-15 where the terminal has 16, as bold
// where it has 8), on a black background; 16-31 blink. Characters show as
// their code page 437 glyphs, in UTF-8 or, where the locale's codeset is not
// UTF-8, as the nearest ASCII, so no byte of a cell ever reaches the
// terminal as a control code. The text cursor stays hidden from the first
// frame until Finish, which leaves the last screen standing with the cursor
// at the start of the line below it, for the shell's prompt. From the first
// frame on, TerminalSession holds the bytes that reset the attributes and
// show the cursor below the frame, for a crash or Ctrl-Z.
class TerminalDisplay : public Display {
 public:
  struct Options {
    // The shortest time between two frames that Changed draws.
    std::chrono::nanoseconds FrameInterval;
    // Whether glyphs go out as UTF-8; unset: as the locale's codeset says.
    std::optional<bool> Utf8;
  };
  static Options DefaultOptions() { return {std::chrono::milliseconds(20), std::nullopt}; }

  // A display on Fd, or null when Fd is not a terminal or the terminal
  // (TERM) is unknown or cannot place the cursor; the caller then shows the
  // console some other way. Reads the terminal's description once.
  static std::unique_ptr<TerminalDisplay> Open(int Fd);
  static std::unique_ptr<TerminalDisplay> Open(int Fd, const Options& With);
  // Only Open makes one (through std::make_unique), after its checks.
  class OpenKey {
    friend class TerminalDisplay;
    OpenKey() = default;
  };
  TerminalDisplay(OpenKey, int Fd, std::unique_ptr<TerminalSequences> Terminal, bool Utf8,
                  std::chrono::nanoseconds FrameInterval);

  // Gives the terminal its attributes and cursor back if Finish has not.
  ~TerminalDisplay() override;
  TerminalDisplay(const TerminalDisplay&) = delete;
  TerminalDisplay& operator=(const TerminalDisplay&) = delete;

  void RowLeft(const CellRow&) override {}
  void Changed(const TextPage& Shown) override;
  void Refresh(const TextPage& Shown) override;
  // Sends BEL once the screen is up to date: at once when it is, else with
  // the next frame, which then is not held back.
  void Bell() override;
  // Draws the last state, resets the attributes, shows the cursor and puts
  // it at the start of row 26, or, on a terminal of 25 rows or fewer, on
  // its last row followed by a line feed. Sends nothing if nothing was ever
  // drawn. The console's cursor row plays no part.
  void Finish(const TextPage& Shown, int CursorRow) override;
  bool Redirected() const override { return false; }

  bool Utf8() const { return Utf8_; }
  // The terminal's size as last seen.
  int TerminalRows() const { return Rows_; }
  int TerminalColumns() const { return Columns_; }

 private:
  void QuerySize();
  // Where the cursor waits while the program is stopped or after its end.
  std::string CursorBelowFrame() const;
  // Hands the session the bytes that give the terminal back.
  void ArmGiveBack();
  // Moves everything the terminal shows into its scrollback.
  std::string ScrollAway() const;
  static bool RowIsBlank(const CellRow& Cells);
  // Which rows of the page the terminal's rows show (View_).
  void ChooseView(const TextPage& Shown);
  // Notes a change of the terminal's size: the whole page goes out again.
  void TakeResize();
  // Whether FrameInterval has passed since the last frame.
  bool Due();
  // Composes and sends a frame.
  // The plain colours and the cursor, sent from the background at the end.
  void ShowCursorFromTheBackground();
  void Draw(const TextPage& Shown);
  // Adds to Frame_ what brings the terminal up to Shown: nothing while
  // Shown is still blank and nothing has been drawn, every cell after a
  // resize or at the first frame, else the changed cells.
  void Compose(const TextPage& Shown);
  void ComposeCells(const TextPage& Shown);
  void MoveTo(int Row, int Column, const CellRow& Cells);
  void Put(const Cell& C, int Row, int Column);
  // Writes the frame out, in the foreground only; WriteFrame wherever.
  void Send();
  void WriteFrame();

  int Fd_;
  std::unique_ptr<TerminalSequences> Terminal_;
  bool Utf8_;
  std::chrono::nanoseconds FrameInterval_;
  std::int64_t LastFrame_ = INT64_MIN;  // nanoseconds on the monotonic clock; none yet

  int Rows_ = ScreenRows;
  int Columns_ = ScreenColumns;
  bool Started_ = false;  // the first frame has gone out
  bool Finished_ = false;
  bool Broken_ = false;  // the terminal refused a write
  bool Dirty_ = false;   // the page may differ from what was drawn
  bool Full_ = true;     // what the terminal shows is unknown
  int Bells_ = 0;        // BELs waiting for the next frame

  // What the terminal shows, as far as it is known, by terminal row.
  std::array<CellRow, ScreenRows> Drawn_{};
  // The page row shown on each terminal row.
  std::array<int, ScreenRows> View_{};
  // The page as last composed, and the lowest row that changed in it.
  std::array<CellRow, ScreenRows> Seen_{};
  int Focus_ = 1;
  int CursorRow_ = -1;  // 0-based; -1 unknown
  int CursorColumn_ = -1;
  int Colour_ = 32;  // 32: unknown

  std::string Frame_;
};

}  // namespace quarnel

#endif
