#include "system/text/transcript_display.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "system/text/cp437.h"
#include "system/text/row_cells.h"

namespace quarnel {

namespace {

// The longest line of a row Width cells wide: three bytes per glyph at
// most, and the line feed.
constexpr std::size_t LongestLine(std::size_t Width) { return Width * 3 + 1; }

// Composes the line of the first Width cells of Row at Line, which has room
// for the longest; its size.
std::size_t ComposeLine(const CellRow& Row, std::size_t Width, char* Line) {
  std::size_t Size = 0;
  for (std::size_t I = 0; I < Width;) {
    // ASCII, one byte as it stands, the common case.
    const std::size_t Ascii = CopyAsciiCharacters(&Row[I], Width - I, Line + Size);
    I += Ascii;
    Size += Ascii;
    if (I == Width) break;
    const Utf8Glyph& Glyph = Cp437Utf8Glyphs[Row[I++].Character];
    std::memcpy(Line + Size, Glyph.Bytes.data(), Glyph.Bytes.size());
    Size += Glyph.Size;
  }
  Line[Size++] = '\n';
  return Size;
}

// Straight into the buffer's free room when the longest line fits there, as
// it nearly always does; through a line of its own otherwise.
void WriteLine(OutputBuffer& Out, const CellRow& Row, std::size_t Width) {
  if (Out.Room().size() >= LongestLine(Width)) {
    Out.Added(ComposeLine(Row, Width, Out.Room().data()));
    return;
  }
  char Line[LongestLine(ScreenColumns)];
  Out.Write(std::string_view(Line, ComposeLine(Row, Width, Line)));
}

}  // namespace

// Without a reader, or once the reader has gone, a row is dropped before it
// is composed.
void TranscriptDisplay::RowLeft(const CellRow& Row) {
  if (!NobodyReads_ && !Out_.Stopped()) WriteLine(Out_, Row, RowContentWidth(Row));
}

void TranscriptDisplay::Finish(const TextPage& Shown, int CursorRow) {
  if (NobodyReads_) {
    Out_.Flush();
    return;
  }
  const CellRow& Row = Shown.Row(CursorRow);
  const std::size_t Width = RowContentWidth(Row);
  if (Width > 0) WriteLine(Out_, Row, Width);
  Out_.Flush();
}

}  // namespace quarnel
