/*
 * Places printed bytes into the cells of the written page. The public print calls go through Put,
 * which does the fit check once and then alternates between runs of glyphs copied straight into
 * cells and single bytes handled by PutCharacter. Row changes made by printing past a row or by a
 * line end go through LineEnd, which reports the row and scrolls the window. Cursor, window and
 * colour are shared by both pages.
 */
#include "console/console.h"

#include <algorithm>
#include <cstddef>

#include "console/control_codes.h"
#include "system/failure.h"

namespace quarnel {

namespace {

// The cursor rests here after column 80 is written; the line end waits until something more is
// printed.
constexpr int PastEnd = ScreenColumns + 1;
constexpr int TabWidth = 8;

void Require(bool Condition) {
  if (!Condition) Raise(FailureCode::IllegalFunctionCall);
}

bool ValidPage(int Number) { return Number == 0 || Number == 1; }

}  // namespace

Console::Console(Display& Screen) : Screen_(Screen) {}

void Console::SetTextMode() {
  // Both pages exist from the start and nothing has written page 1, so it
  // is as blank as a freshly set text mode leaves it.
  Written_ = 1;
  Shown_ = 0;
}

void Console::PlaceCursor(std::optional<int> Row, std::optional<int> Column) {
  const int NewRow = Row.value_or(Row_);
  // Row and column are both checked before either is stored, so a refused call leaves the cursor
  // where it was.
  Require(NewRow == ScreenRows || (NewRow >= Top_ && NewRow <= Bottom_));
  if (Column) Require(*Column >= 1 && *Column <= ScreenColumns);
  Row_ = NewRow;
  if (Column) Column_ = *Column;
}

void Console::SetColour(int Foreground) {
  Require(Foreground >= 0 && Foreground <= 31);
  Colour_ = Foreground;
}

void Console::PrintText(std::string_view Text) {
  Put(Text);
  ChangedIfShown();
}

void Console::PrintLine(std::string_view Text) {
  Put(Text);
  LineEnd();
  ChangedIfShown();
}

void Console::PrintEmptyLine() {
  LineEnd();
  ChangedIfShown();
}

void Console::SetPrintWindow(int Top, int Bottom) {
  Require(Top >= 1 && Top <= Bottom && Bottom <= ScreenRows);
  Top_ = Top;
  Bottom_ = Bottom;
  Row_ = Top;
  Column_ = 1;
}

void Console::CopyPage(int Source, int Target) {
  Require(ValidPage(Source) && ValidPage(Target));
  if (Source != Target) {
    Pages_[static_cast<unsigned>(Target)].CopyFrom(Pages_[static_cast<unsigned>(Source)]);
  }
  // Copying a page onto itself skips the copy but still notifies the display if that page is
  // shown.
  if (Target == Shown_) Screen_.Changed(Page(Shown_));
}

void Console::SelectPages(int Written, int Shown) {
  Require(ValidPage(Written) && ValidPage(Shown));
  Written_ = Written;
  Shown_ = Shown;
  Screen_.Changed(Page(Shown_));
}

void Console::Refresh() { Screen_.Refresh(Page(Shown_)); }

void Console::Finish() {
  if (Finished_) return;
  Finished_ = true;
  Screen_.Finish(Page(Shown_), Row_);
}

void Console::Put(std::string_view Text) {
  // The fit check looks at the whole text, control codes counted.
  const auto Room = static_cast<std::size_t>(ScreenColumns - (Column_ - 1));
  // In column 1 a line end would gain no room, so a long text starts there and wraps as it goes.
  // Empty text never triggers it.
  if (Text.size() > Room && Column_ != 1) LineEnd();
  while (!Text.empty()) {
    const std::size_t Placed = PutGlyphRun(Text);
    Text.remove_prefix(Placed);
    // Nothing was placed because a control code is next or the row is full; PutCharacter deals
    // with either, so each pass consumes at least one byte.
    if (Placed == 0) {
      PutCharacter(static_cast<std::uint8_t>(Text.front()));
      Text.remove_prefix(1);
    }
  }
}

std::size_t Console::PutGlyphRun(std::string_view Text) {
  // At column 81 this is 0, which leaves the wrap to PutGlyph.
  const auto Fit = std::min(Text.size(), static_cast<std::size_t>(PastEnd - Column_));
  const std::size_t Run = GlyphRunLength(std::string_view(Text.data(), Fit));
  Cell* Cells = Writing().Row(Row_).data() + (Column_ - 1);
  const auto Colour = static_cast<std::uint8_t>(Colour_);
  for (std::size_t At = 0; At < Run; ++At)
    Cells[At] = Cell{static_cast<std::uint8_t>(Text[At]), Colour};
  Column_ += static_cast<int>(Run);
  return Run;
}

void Console::PutCharacter(std::uint8_t Character) {
  switch (Character) {
    case BellCode: Screen_.Bell(); break;
    case TabCode: PutTab(); break;
    case LineFeedCode:
    case ReturnCode: LineEnd(); break;
    case HomeCode:
      Row_ = Top_;
      Column_ = 1;
      break;
    case ClearCode: ClearWindow(); break;
    case RightCode: CursorRight(); break;
    case LeftCode: CursorLeft(); break;
    case UpCode:
      if (InWindow() && Row_ > Top_) --Row_;
      break;
    case DownCode:
      if (InWindow() && Row_ < Bottom_) ++Row_;
      break;
    default: PutGlyph(Character); break;
  }
}

void Console::PutGlyph(std::uint8_t Character) {
  // The delayed wrap: 81 glyphs from column 1 put the last one in column 1 of the next row.
  if (Column_ == PastEnd) LineEnd();
  Writing().At(Row_, Column_) = Cell{Character, static_cast<std::uint8_t>(Colour_)};
  ++Column_;
}

void Console::PutTab() {
  // At least one space, then up to the next stop (9, 17, ...); from column
  // 73 on the next stop lies past the row, so the spaces end with the row.
  do {
    PutGlyph(' ');
  } while ((Column_ - 1) % TabWidth != 0 && Column_ != PastEnd);
}

void Console::LineEnd() {
  // The row has to be handed over before ScrollUp moves or overwrites it.
  Screen_.RowLeft(Writing().Row(Row_));
  // From row 25 below the window, the window scrolls and the cursor joins its bottom row; row 25
  // itself stays.
  if (Row_ == Bottom_ || Row_ == ScreenRows) {
    Writing().ScrollUp(Top_, Bottom_, Blank());
    Row_ = Bottom_;
  } else {
    ++Row_;
  }
  Column_ = 1;
}

void Console::ClearWindow() {
  TextPage& Target = Writing();
  for (int R = Top_; R <= Bottom_; ++R) Target.Row(R).fill(Blank());
  Row_ = Top_;
  Column_ = 1;
}

void Console::CursorRight() {
  // Past the end counts as column 80 here: the cursor wraps to the next row if it can, without
  // reporting a row left.
  if (Column_ < ScreenColumns) {
    ++Column_;
  } else if (InWindow() && Row_ < Bottom_) {
    ++Row_;
    Column_ = 1;
  }
}

void Console::CursorLeft() {
  // From column 81 this steps back to 80, onto the last cell written.
  if (Column_ > 1) {
    --Column_;
  } else if (InWindow() && Row_ > Top_) {
    --Row_;
    Column_ = ScreenColumns;
  }
}

void Console::ChangedIfShown() {
  if (Written_ == Shown_) Screen_.Changed(Page(Shown_));
}

}  // namespace quarnel
