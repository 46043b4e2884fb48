/*
 * Reads the current terminal's capabilities once, in the constructor, into a table of 32 entries,
 * from which Change then builds its bytes. In a colour number the low three bits choose the hue, 8
 * means bright and 16 blinking. Change sends only the differences where it can, and starts again
 * from plain when bold or blink has to end or the old colour is unknown.
 */
#include "system/posix/colour_plan.h"

#include "system/posix/terminfo_capability.h"

namespace quarnel {
namespace {

// CGA colour order (blue is 1, red 4) to ANSI order (red is 1, blue 4).
constexpr int AnsiOfCga[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

ColourPlan::ColourPlan() {
  const int Count = Number("colors");
  const char* Ansi = Capability("setaf");
  const char* Pc = Ansi == nullptr ? Capability("setf") : nullptr;
  const bool Coloured = (Ansi != nullptr || Pc != nullptr) && Count >= 8;
  const bool Sixteen = Coloured && Count >= 16;
  Bold_ = WithoutPadding(Capability("bold"));
  Blink_ = WithoutPadding(Capability("blink"));
  Plain_ = WithoutPadding(Capability("sgr0"));
  if (Coloured) {
    const char* AnsiBack = Capability("setab");
    const char* PcBack = AnsiBack == nullptr ? Capability("setb") : nullptr;
    Background_ = AnsiBack ? WithParameter(AnsiBack, 0) : WithParameter(PcBack, 0);
  }
  for (int Colour = 0; Colour < 32; ++Colour) {
    ColourMeans& Means = Means_[static_cast<unsigned>(Colour)];
    const int Base = Colour & 7;
    const bool Bright = (Colour & 8) != 0;
    if (Coloured) {
      // setf numbers colours in the PC's own order.
      const int Number = Ansi ? AnsiOfCga[Base] : Base;
      // Bright red is 12: base 4 becomes ANSI 1, sent as 9 where there are 16 colours, else as 1
      // together with bold.
      Means.Foreground = Ansi ? WithParameter(Ansi, Sixteen && Bright ? Number + 8 : Number)
                              : WithParameter(Pc, Sixteen && Bright ? Number + 8 : Number);
    }
    Means.Bold = Bright && !Sixteen && !Bold_.empty();
    Means.Blink = (Colour & 16) != 0 && !Blink_.empty();
  }
}

std::string ColourPlan::Change(int From, int To) const {
  const ColourMeans& New = Means_[static_cast<unsigned>(To)];
  // Must come before the table is indexed with From: UnknownColour is 32, one past the last entry.
  if (From == UnknownColour) return FromPlain(New);
  if (From == To) return {};
  const ColourMeans& Old = Means_[static_cast<unsigned>(From)];
  // Bold and blink end only by going back to plain.
  if ((Old.Bold && !New.Bold) || (Old.Blink && !New.Blink)) return FromPlain(New);
  std::string Bytes;
  if (New.Bold && !Old.Bold) Bytes += Bold_;
  if (New.Blink && !Old.Blink) Bytes += Blink_;
  if (New.Foreground != Old.Foreground) Bytes += New.Foreground;
  return Bytes;
}

std::string ColourPlan::FromPlain(const ColourMeans& New) const {
  // sgr0 goes first, as it would cancel attributes set before it; the background follows because
  // sgr0 may reset colours too.
  std::string Bytes = Plain_ + Background_;
  if (New.Bold) Bytes += Bold_;
  if (New.Blink) Bytes += Blink_;
  return Bytes + New.Foreground;
}

}  // namespace quarnel
