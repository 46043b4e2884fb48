#ifndef QUARNEL_SYSTEM_POSIX_TERMINAL_SEQUENCES_H
#define QUARNEL_SYSTEM_POSIX_TERMINAL_SEQUENCES_H

// What the terminal display sends, read from the terminal's description once.

#include <array>
#include <memory>
#include <string>

#include "system/text/text_page.h"

namespace quarnel {

// The sequences of one terminal, without padding.
struct TerminalSequences {
  std::array<std::string, ScreenRows * ScreenColumns> CursorTo;  // row-major
  std::string CursorBelowFrame;                                  // row 26, column 1
  std::string Clear;
  std::string HideCursor;
  std::string ShowCursor;
  std::string Plain;  // sgr0
  // From colour A (or 32: unknown) to colour B, 0-31.
  std::array<std::array<std::string, 32>, 33> ColourChange;
  bool AutoMarginScrolls = false;  // writing the last cell scrolls
  int Rows = ScreenRows;           // as described, when the terminal does not say
  int Columns = ScreenColumns;
};

// From the terminal description that setupterm has made current; null when
// the terminal cannot place the cursor, or is a hard-copy or generic one.
std::unique_ptr<TerminalSequences> ReadTerminalSequences();

}  // namespace quarnel

#endif
