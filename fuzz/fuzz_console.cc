// The console's printing rules under any sequence of operations and any
// bytes printed: the cursor stays on the screen, printing leaves the rows
// outside the print window and the page not written alone, and a refused
// operation (failure 5) changes nothing.
#include <array>
#include <optional>
#include <string>

#include "console/console.h"
#include "fuzz/fuzz_input.h"
#include "system/failure.h"
#include "testing/fake_display.h"

namespace quarnel {
namespace {

// A copy of everything a console operation may change, taken before each step so that the state
// afterwards can be compared with it.
struct State {
  std::array<TextPage, 2> Pages;
  int Row, Column, Colour, Top, Bottom, Written, Shown;
};

// The pages are copied by value, so later printing does not alter the snapshot.
State StateOf(const Console& Screen) {
  return {{Screen.Page(0), Screen.Page(1)},
          Screen.CursorRow(),
          Screen.CursorColumn(),
          Screen.Colour(),
          Screen.WindowTop(),
          Screen.WindowBottom(),
          Screen.WrittenPage(),
          Screen.ShownPage()};
}

bool SameRow(const TextPage& A, const TextPage& B, int Row) { return A.Row(Row) == B.Row(Row); }

bool SamePage(const TextPage& A, const TextPage& B) {
  // Rows count from 1, so ScreenRows itself is included.
  for (int Row = 1; Row <= ScreenRows; ++Row)
    if (!SameRow(A, B, Row)) return false;
  return true;
}

bool SameState(const State& A, const State& B) {
  return SamePage(A.Pages[0], B.Pages[0]) && SamePage(A.Pages[1], B.Pages[1]) && A.Row == B.Row &&
         A.Column == B.Column && A.Colour == B.Colour && A.Top == B.Top && A.Bottom == B.Bottom &&
         A.Written == B.Written && A.Shown == B.Shown;
}

void CheckCursor(const Console& Screen) {
  Require(Screen.CursorRow() >= 1 && Screen.CursorRow() <= ScreenRows,
          "the cursor's row on the screen");
  Require(Screen.CursorColumn() >= 1 && Screen.CursorColumn() <= ScreenColumns + 1,
          "the cursor's column on the screen, or just past its end");
  Require(Screen.WindowTop() >= 1 && Screen.WindowTop() <= Screen.WindowBottom() &&
              Screen.WindowBottom() <= ScreenRows,
          "the print window on the screen");
  // With a window of rows 5 to 10, a cursor on row 7 passes, and so does one on ScreenRows; a row
  // between 10 and ScreenRows does not.
  Require(
      (Screen.CursorRow() >= Screen.WindowTop() && Screen.CursorRow() <= Screen.WindowBottom()) ||
          Screen.CursorRow() == ScreenRows,
      "the cursor in the print window or on the last row");
  Require(Screen.Colour() >= 0 && Screen.Colour() <= 31, "a colour of the palette");
}

// Printing touches the written page's window, and the cursor's row when it
// started on the last row outside the window.
void CheckPrinted(const State& Before, const Console& Screen) {
  const int Written = Before.Written;
  // The pages are 0 and 1, so subtracting from 1 gives the other one.
  const auto Other = static_cast<unsigned>(1 - Written);
  Require(SamePage(Before.Pages[Other], Screen.Page(1 - Written)), "the other page untouched");
  for (int Row = 1; Row <= ScreenRows; ++Row) {
    if (Row >= Before.Top && Row <= Before.Bottom) continue;
    // CheckCursor after the previous step allowed a row outside the window only if it was the
    // last, so this excuses no other row.
    if (Row == Before.Row) continue;
    Require(SameRow(Before.Pages[static_cast<unsigned>(Written)], Screen.Page(Written), Row),
            "rows outside the window untouched");
  }
}

// Both ends are included: Low -1 and High 2 give four values, and byte 7 yields -1 + 3 = 2. High
// must not be below Low, and a span of more than 256 values would not be fully reached.
int Small(FuzzInput& Input, int Low, int High) { return Low + Input.Byte() % (High - Low + 1); }

std::optional<int> MaybeSmall(FuzzInput& Input, int Low, int High) {
  // Bytes divisible by 4 give no value and take no second byte from the input.
  if (Input.Byte() % 4 == 0) return std::nullopt;
  return Small(Input, Low, High);
}

std::string Text(FuzzInput& Input) {
  std::string Bytes;
  // A quarter of the first bytes allow up to 255 characters, the others up to 12. If the input
  // runs out midway, Byte gives 0 and the text is filled up with zero characters.
  const int Length = Input.Byte() % 4 == 0 ? Small(Input, 0, 255) : Small(Input, 0, 12);
  for (int I = 0; I < Length; ++I) Bytes += static_cast<char>(Input.Byte());
  return Bytes;
}

}  // namespace
}  // namespace quarnel

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  using namespace quarnel;
  FuzzInput Input(Data, Size);
  FakeDisplay Display;
  Console Screen(Display);
  // The cap bounds the time a long input can take; a short one stops when its bytes are used up.
  for (int Steps = 0; Steps < 400 && !Input.Rest().empty(); ++Steps) {
    const State Before = StateOf(Screen);
    // Operations 0 to 8 have their own case; 9 falls to the default, a refresh.
    const int Operation = Input.Byte() % 10;
    bool Printed = false;
    try {
      switch (Operation) {
        case 0: {
          // Drawn in a statement of its own because C++ leaves the order of evaluating arguments
          // open, and the same input must give the same calls. The ranges reach past the screen's
          // edges so that refusals occur too.
          const std::optional<int> Row = MaybeSmall(Input, -1, 27);
          Screen.PlaceCursor(Row, MaybeSmall(Input, -1, 82));
          break;
        }
        case 1: Screen.SetColour(Small(Input, -2, 33)); break;
        case 2:
          // Set before the call, so that a failure raised by printing is still recognised as one
          // in the handler below.
          Printed = true;
          Screen.PrintText(Text(Input));
          break;
        case 3:
          Printed = true;
          Screen.PrintLine(Text(Input));
          break;
        case 4:
          Printed = true;
          Screen.PrintEmptyLine();
          break;
        case 5: {
          const int Top = Small(Input, 0, 26);
          Screen.SetPrintWindow(Top, Small(Input, 0, 26));
          break;
        }
        case 6: {
          const int Source = Small(Input, -1, 2);
          Screen.CopyPage(Source, Small(Input, -1, 2));
          break;
        }
        case 7: {
          const int Written = Small(Input, -1, 2);
          Screen.SelectPages(Written, Small(Input, -1, 2));
          break;
        }
        case 8: Screen.SetTextMode(); break;
        default: Screen.Refresh(); break;
      }
    } catch (const Failure& Raised) {
      Require(Raised.Code() == FailureCode::IllegalFunctionCall,
              "a refused operation is failure 5");
      Require(!Printed, "printing is never refused");
      Require(SameState(Before, StateOf(Screen)), "a refused operation changes nothing");
    }
    // Runs after refused operations as well as successful ones.
    CheckCursor(Screen);
    if (Printed) CheckPrinted(Before, Screen);
  }
  Screen.Finish();
  return 0;
}
