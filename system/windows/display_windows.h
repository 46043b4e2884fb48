#ifndef QUARNEL_SYSTEM_WINDOWS_DISPLAY_WINDOWS_H
#define QUARNEL_SYSTEM_WINDOWS_DISPLAY_WINDOWS_H

// The display in a Windows console.

#include <windows.h>

#include <array>
#include <chrono>
#include <memory>

#include "system/display.h"
#include "system/text/text_page.h"

namespace quarnel {

// The console's shown page in a Windows console: the top-left 80 columns
// and 25 rows of the console window on its screen buffer; a smaller window
// shows what fits.
//
// Nothing is drawn until the page differs from a blank one. Then what the
// window held is scrolled up into the buffer above it, as line feeds would
// scroll it, and the page is drawn whole in one write; after that each frame
// sends the cells that changed, one span per row, at most one frame per
// FrameInterval from Changed, while Refresh and Finish draw at once. Colours
// 16-31, which would blink, show as 0-15. Glyphs come from the program's own
// code page 437 table, so the console's code page does not matter; the text
// cursor is hidden from the first frame until Finish.
class ConsoleDisplay : public Display {
 public:
  static constexpr std::chrono::milliseconds FrameInterval{20};

  // A display on Output, or null when it is not a console screen buffer.
  static std::unique_ptr<ConsoleDisplay> Open(HANDLE Output);
  // Only Open makes one (through std::make_unique), after its checks.
  class OpenKey {
    friend class ConsoleDisplay;
    OpenKey() = default;
  };
  ConsoleDisplay(OpenKey, HANDLE Output, const CONSOLE_CURSOR_INFO& Cursor);

  // Shows the cursor again if Finish has not.
  ~ConsoleDisplay() override;
  // Shows the cursor of the display that hid it, if any: for the last words
  // of a program that ends without unwinding.
  static void ShowCursorNow();
  ConsoleDisplay(const ConsoleDisplay&) = delete;
  ConsoleDisplay& operator=(const ConsoleDisplay&) = delete;

  void RowLeft(const CellRow&) override {}
  void Changed(const TextPage& Shown) override;
  void Refresh(const TextPage& Shown) override;
  // Rings the console's bell once the screen is up to date.
  void Bell() override;
  // Draws the last state, shows the cursor and puts it at the start of the
  // row below the page (after a line feed when the window has no such row).
  void Finish(const TextPage& Shown, int CursorRow) override;
  bool Redirected() const override { return false; }

 private:
  using CellBuffer = std::array<CHAR_INFO, ScreenRows * ScreenColumns>;

  void Draw(const TextPage& Shown);
  // Scrolls the window's content up and hides the cursor.
  void Start();
  void ShowCursor();
  // The window's top-left cell in the buffer, and how much of the page fits.
  void PlacePage();
  void SendChangesOfRow(int Row);
  // Writes the composed cells of rows Top-Bottom, columns Left-Right (from 0).
  void SendRegion(int Top, int Bottom, int Left, int Right);
  void RingBells();

  HANDLE Output_;
  CONSOLE_CURSOR_INFO SavedCursor_;
  COORD Origin_{};
  int Rows_ = 0;
  int Columns_ = 0;
  // Rows of the window below the page's top-left corner.
  int WindowRows_ = 0;
  CellBuffer Composed_{};
  CellBuffer Sent_{};
  bool Started_ = false;
  bool Drawn_ = false;
  bool Finished_ = false;
  bool Dirty_ = false;
  int Bells_ = 0;
  std::chrono::steady_clock::time_point LastFrame_{};
};

}  // namespace quarnel

#endif
