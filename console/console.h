#ifndef QUARNEL_CONSOLE_CONSOLE_H
#define QUARNEL_CONSOLE_CONSOLE_H

// The text console, on which every screen of the program is composed.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "system/display.h"
#include "system/text/text_page.h"

namespace quarnel {

// Two pages of 80 by 25 cells, the cursor, the colour and the print window.
// It starts blank, page 0 written and shown, the window rows 1-24, the cursor
// at (1, 1) in colour 7. A refused operation raises failure 5.
//
// The display hears of it: each line end hands Display::RowLeft the row it
// left, before any scroll, whichever page is written (the transcript is made
// of them); an operation that may have changed the shown page calls
// Display::Changed once, at its end.
class Console {
 public:
  explicit Console(Display& Screen);

  // Puts the console into colour text mode with 80 columns and makes page 1
  // the written page while page 0 stays shown. Neither page is cleared.
  void SetTextMode();
  // A coordinate left out keeps its value. The row must lie in the print
  // window or be 25; the column 1-80.
  void PlaceCursor(std::optional<int> Row, std::optional<int> Column);
  // Foreground 0-31; 16-31 blink.
  void SetColour(int Foreground);
  // Writes Text at the cursor: a line end first when Text is longer than the
  // room left on the row and the cursor is not in column 1; then each byte as
  // a glyph or, for 7, 9, 10, 11, 12, 13 and 28-31, as a control code.
  void PrintText(std::string_view Text);
  void PrintLine(std::string_view Text);
  void PrintEmptyLine();
  // 1 <= Top <= Bottom <= 25; the cursor goes to (Top, 1).
  void SetPrintWindow(int Top, int Bottom);
  // Pages are 0 and 1.
  void CopyPage(int Source, int Target);
  // The window, cursor and colour stay as they are.
  void SelectPages(int Written, int Shown);

  // Brings the display up to date now (before waits and key reads).
  void Refresh();
  // The program ends: hands the last screen to the display, once; later
  // calls do nothing.
  void Finish();

  const TextPage& Page(int Number) const { return Pages_[static_cast<unsigned>(Number)]; }
  int CursorRow() const { return Row_; }
  // 81 when the cursor stands past the end of its row.
  int CursorColumn() const { return Column_; }
  int Colour() const { return Colour_; }
  int WindowTop() const { return Top_; }
  int WindowBottom() const { return Bottom_; }
  int WrittenPage() const { return Written_; }
  int ShownPage() const { return Shown_; }
  bool Redirected() const { return Screen_.Redirected(); }

 private:
  TextPage& Writing() { return Pages_[static_cast<unsigned>(Written_)]; }
  Cell Blank() const { return Cell{' ', static_cast<std::uint8_t>(Colour_)}; }
  bool InWindow() const { return Row_ >= Top_ && Row_ <= Bottom_; }
  // Printing without telling the display; the public operations tell it once.
  void Put(std::string_view Text);
  // Puts the glyphs at the front of Text, up to its first control code or
  // the end of the row, straight into their cells; how many it put.
  std::size_t PutGlyphRun(std::string_view Text);
  void PutCharacter(std::uint8_t Character);
  void PutGlyph(std::uint8_t Character);
  void PutTab();
  void LineEnd();
  void ClearWindow();
  void CursorRight();
  void CursorLeft();
  // Display::Changed, when output went to the shown page.
  void ChangedIfShown();

  Display& Screen_;
  std::array<TextPage, 2> Pages_{};
  int Row_ = 1;
  int Column_ = 1;
  int Colour_ = 7;
  int Top_ = 1;
  int Bottom_ = 24;
  int Written_ = 0;
  int Shown_ = 0;
  bool Finished_ = false;
};

}  // namespace quarnel

#endif
