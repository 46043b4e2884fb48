#ifndef QUARNEL_SYSTEM_TEXT_TRANSCRIPT_DISPLAY_H
#define QUARNEL_SYSTEM_TEXT_TRANSCRIPT_DISPLAY_H

// The transcript display: the screen as plain lines of text on standard output.

#include "system/display.h"
#include "system/text/output_buffer.h"

namespace quarnel {

// The console as a plain transcript, for when standard output is a file or
// pipe: each row that a line end leaves becomes one line of UTF-8 text
// (trailing blanks dropped, LF-terminated). Pages and scrolling are not
// drawn. The buffer may be shared with other writers to standard output, so
// the order of everything written there is kept. When nobody reads the
// transcript (standard output is the null device), no row is composed.
class TranscriptDisplay : public Display {
 public:
  explicit TranscriptDisplay(OutputBuffer& Out, bool NobodyReads = false)
      : Out_(Out), NobodyReads_(NobodyReads) {}

  void RowLeft(const CellRow& Row) override;
  void Changed(const TextPage&) override {}
  void Refresh(const TextPage&) override { Out_.Flush(); }
  void Bell() override {}
  // Writes the cursor's row unless it is blank, then flushes.
  void Finish(const TextPage& Shown, int CursorRow) override;
  bool Redirected() const override { return true; }

 private:
  OutputBuffer& Out_;
  bool NobodyReads_;
};

}  // namespace quarnel

#endif
