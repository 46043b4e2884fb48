/*
 * Paces tones by sleeping out the previous one before the next starts.
 */
#include "system/text/timed_speaker.h"

#include <thread>

namespace quarnel {

void TimedSpeaker::Tone(int Hertz, float Ticks) {
  std::this_thread::sleep_until(QuietFrom_);
  const auto Length = std::chrono::duration<double>(static_cast<double>(Ticks) * SecondsPerTick);
  // Counted from now, so a tone that comes late still gets its full length.
  QuietFrom_ = std::chrono::steady_clock::now() +
               std::chrono::duration_cast<std::chrono::steady_clock::duration>(Length);
  if (Sound_) Sound_(Hertz, Length.count());
}

}  // namespace quarnel
