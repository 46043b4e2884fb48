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
// and 25 rows. A smaller terminal shows what fits: with fewer rows the
// blank rows 2 and 24 go first, then as many rows show as fit, from the top
// or ending with the row being written when that lies lower.
//
// Nothing is drawn until the page differs from a blank one, so that the
// screen keeps what it showed before. Then the terminal's text goes into its
// scrollback, so that none stands beside the frame, and the page is drawn
// whole; after that each frame sends the cells that changed, at most one
// frame per FrameInterval from Changed, while Refresh and Finish draw at
// once. A resize or a continue draws the whole page again; in the
// background of the terminal nothing is sent. Glyphs go out as UTF-8, or as
// the nearest ASCII where the locale is not UTF-8, so no cell reaches the
// terminal as a control code. From the first frame on, TerminalSession
// holds the bytes that give the terminal back after a crash or Ctrl-Z.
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
  // The plain colours and the cursor, sent from the background at the end.
  void ShowCursorFromTheBackground();
  // Composes and sends a frame.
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
