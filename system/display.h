#ifndef QUARNEL_SYSTEM_DISPLAY_H
#define QUARNEL_SYSTEM_DISPLAY_H

// The display service, the console's one way out to a screen or a transcript.

#include "system/text/text_page.h"

namespace quarnel {

// Where the console's shown page appears: a terminal, or a transcript when
// standard output is not one. The console tells it what happened; the display
// decides how and when to draw.
class Display {
 public:
  virtual ~Display() = default;

  // A line end has left Row of the written page (moved down or scrolled away).
  virtual void RowLeft(const CellRow& Row) = 0;
  // The shown page may have changed. A display may defer drawing it.
  virtual void Changed(const TextPage& Shown) = 0;
  // Brings the screen fully up to date now: before every wait, tone or key read.
  virtual void Refresh(const TextPage& Shown) = 0;
  // Sounds the console's bell (character 7).
  virtual void Bell() = 0;
  // The program ends: the last state of the shown page, and the row holding
  // the cursor. Nothing is drawn after this.
  virtual void Finish(const TextPage& Shown, int CursorRow) = 0;
  // Whether the console output goes to a file or pipe rather than a screen.
  virtual bool Redirected() const = 0;
};

}  // namespace quarnel

#endif
