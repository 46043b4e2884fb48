#include "system/transcript_display.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "system/byte_words.h"
#include "system/cp437.h"

namespace quarnel {

namespace {

// Cells that show as a plain space; trailing ones are dropped.
bool ShowsBlank(const Cell& C) { return C.Character == ' ' || C.Character == 0; }

// Four cells at a time while they are all blank: a character byte shows as
// a blank when it is 0 or 32, that is when it has no bit but 32 set.
bool FourShowBlank(const Cell* Cells) {
  static_assert(sizeof(Cell) == 2);
  const std::uint64_t Bytes = LoadEight(Cells);
  const std::uint64_t CharacterBitsButSpace =
      std::endian::native == std::endian::little ? 0x00DF00DF00DF00DFull : 0xDF00DF00DF00DF00ull;
  return (Bytes & CharacterBitsButSpace) == 0;
}

std::size_t ContentWidth(const CellRow& Row) {
  static_assert(ScreenColumns % 8 == 0);
  std::size_t Width = Row.size();
  while (Width > 0 && FourShowBlank(&Row[Width - 8]) && FourShowBlank(&Row[Width - 4])) Width -= 8;
  while (Width > 0 && ShowsBlank(Row[Width - 1])) --Width;
  return Width;
}

// The character bytes of four cells (in little-endian order), each in the
// low byte of its 16-bit lane.
std::uint64_t CharactersOfFour(const Cell* Cells) {
  return LoadEight(Cells) & 0x00FF00FF00FF00FFull;
}

// Whether the four characters are all ASCII (32 to 126): in a 16-bit lane,
// C + 0xE0 reaches bit 8 exactly when C >= 32, and C + 0x81 exactly when
// C >= 127.
bool AllAscii(std::uint64_t Characters) {
  constexpr std::uint64_t EachLane = 0x0001000100010001ull;
  constexpr std::uint64_t Bit8 = EachLane << 8;
  return ((Characters + 0xE0 * EachLane) & Bit8) == Bit8 &&
         ((Characters + 0x81 * EachLane) & Bit8) == 0;
}

// The low bytes of the four lanes, packed into four bytes.
std::uint32_t PackFour(std::uint64_t Characters) {
  Characters = (Characters | (Characters >> 8)) & 0x0000FFFF0000FFFFull;
  return static_cast<std::uint32_t>(Characters | (Characters >> 16));
}

void WriteLine(OutputBuffer& Out, const CellRow& Row, std::size_t Width) {
  // Three bytes per glyph at most, and the line feed.
  char Line[ScreenColumns * 3 + 1];
  std::size_t Size = 0;
  std::size_t I = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // ASCII shows as it stands, four cells at a time.
    for (std::uint64_t Four; I + 4 <= Width && AllAscii(Four = CharactersOfFour(&Row[I])); I += 4) {
      const std::uint32_t Packed = PackFour(Four);
      std::memcpy(Line + Size, &Packed, sizeof Packed);
      Size += sizeof Packed;
    }
  }
  for (; I < Width; ++I) {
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

void TranscriptDisplay::RowLeft(const CellRow& Row) { WriteLine(Out_, Row, ContentWidth(Row)); }

void TranscriptDisplay::Finish(const TextPage& Shown, int CursorRow) {
  const CellRow& Row = Shown.Row(CursorRow);
  const std::size_t Width = ContentWidth(Row);
  if (Width > 0) WriteLine(Out_, Row, Width);
  Out_.Flush();
}

}  // namespace quarnel
