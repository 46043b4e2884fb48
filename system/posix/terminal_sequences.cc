/*
 * Works out beforehand the cursor move to each cell and the change between each pair of colours,
 * so that drawing can look them up. A terminal that fails the checks yields null before colours
 * are touched.
 */
#include "system/posix/terminal_sequences.h"

#include "system/posix/colour_plan.h"
#include "system/posix/terminfo_capability.h"

// Last: the terminal description's header defines many short lower-case
// macros.
#include <term.h>

namespace quarnel {

std::unique_ptr<TerminalSequences> ReadTerminalSequences() {
  if (Flag("hc") || Flag("gn")) return nullptr;
  const char* CursorAddress = Capability("cup");
  if (CursorAddress == nullptr) return nullptr;
  auto Terminal = std::make_unique<TerminalSequences>();
  for (int Row = 0; Row < ScreenRows; ++Row) {
    for (int Column = 0; Column < ScreenColumns; ++Column) {
      const char* To = tiparm(CursorAddress, Row, Column);
      if (To == nullptr) return nullptr;
      // Taken over at once, since tiparm's result lasts only until its next call.
      Terminal->CursorTo[static_cast<unsigned>(Row * ScreenColumns + Column)] = WithoutPadding(To);
    }
  }
  // Rows count from 0 here, so ScreenRows, 25, is the first one under the page.
  Terminal->CursorBelowFrame = WithParameters(CursorAddress, ScreenRows, 0);
  Terminal->Clear = WithoutPadding(Capability("clear"));
  Terminal->HideCursor = WithoutPadding(Capability("civis"));
  Terminal->ShowCursor = WithoutPadding(Capability("cnorm"));
  const ColourPlan Colours;
  Terminal->Plain = Colours.Plain();
  for (int From = 0; From <= UnknownColour; ++From) {
    for (int To = 0; To < 32; ++To) {
      Terminal->ColourChange[static_cast<unsigned>(From)][static_cast<unsigned>(To)] =
          Colours.Change(From, To);
    }
  }
  // With xenl the cursor stays at the margin after the last column, so filling the last cell does
  // not scroll.
  Terminal->AutoMarginScrolls = Flag("am") && !Flag("xenl");
  if (const int Rows = Number("lines"); Rows > 0) Terminal->Rows = Rows;
  if (const int Columns = Number("cols"); Columns > 0) Terminal->Columns = Columns;
  return Terminal;
}

}  // namespace quarnel
