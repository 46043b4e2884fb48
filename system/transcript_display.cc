#include "system/transcript_display.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "system/cp437.h"

namespace quarnel {

namespace {

// Cells that show as a plain space; trailing ones are dropped.
bool ShowsBlank(const Cell& C) { return C.Character == ' ' || C.Character == 0; }

std::size_t ContentWidth(const CellRow& Row) {
  std::size_t Width = Row.size();
  while (Width > 0 && ShowsBlank(Row[Width - 1])) --Width;
  return Width;
}

void WriteLine(OutputBuffer& Out, const CellRow& Row, std::size_t Width) {
  // Three bytes per glyph at most, and the line feed.
  char Line[ScreenColumns * 3 + 1];
  std::size_t Size = 0;
  for (std::size_t I = 0; I < Width; ++I) {
    const std::uint8_t Character = Row[I].Character;
    if (Character >= ' ' && Character <= '~') {  // ASCII, one byte as it stands
      Line[Size++] = static_cast<char>(Character);
      continue;
    }
    const Utf8Glyph& Glyph = Cp437Utf8Glyphs[Character];
    std::memcpy(Line + Size, Glyph.Bytes.data(), Glyph.Bytes.size());
    Size += Glyph.Size;
  }
  Line[Size++] = '\n';
  Out.Write(std::string_view(Line, Size));
}

}  // namespace

// Without a reader, or once the reader has gone, a row is dropped before it
// is composed.
void TranscriptDisplay::RowLeft(const CellRow& Row) {
  if (!NobodyReads_ && !Out_.Stopped()) WriteLine(Out_, Row, ContentWidth(Row));
}

void TranscriptDisplay::Finish(const TextPage& Shown, int CursorRow) {
  if (NobodyReads_) {
    Out_.Flush();
    return;
  }
  const CellRow& Row = Shown.Row(CursorRow);
  const std::size_t Width = ContentWidth(Row);
  if (Width > 0) WriteLine(Out_, Row, Width);
  Out_.Flush();
}

}  // namespace quarnel
