#ifndef QUARNEL_SYSTEM_POSIX_COLOUR_PLAN_H
#define QUARNEL_SYSTEM_POSIX_COLOUR_PLAN_H

// How the colours of the PC text palette are set on the current terminal.

#include <array>
#include <string>

namespace quarnel {

// The colour the terminal has when nothing is known of it.
inline constexpr int UnknownColour = 32;

// The 32 colours of the palette (16 foregrounds, the upper 16 blinking) on
// the terminal description that setupterm has made current: ANSI colours,
// bright ones as colours 8-15 where the terminal has 16 and as bold where it
// has 8, on a black background.
class ColourPlan {
 public:
  ColourPlan();

  // The sequence that turns everything plain (sgr0).
  const std::string& Plain() const { return Plain_; }
  // The bytes that turn colour From (or UnknownColour) into To.
  std::string Change(int From, int To) const;

 private:
  // How one colour of the PC palette (0-31) is set on this terminal.
  struct ColourMeans {
    std::string Foreground;
    bool Bold = false;
    bool Blink = false;
  };

  std::string FromPlain(const ColourMeans& New) const;

  std::string Bold_, Blink_, Plain_, Background_;
  std::array<ColourMeans, 32> Means_{};
};

}  // namespace quarnel

#endif
