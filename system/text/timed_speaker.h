#ifndef QUARNEL_SYSTEM_TEXT_TIMED_SPEAKER_H
#define QUARNEL_SYSTEM_TEXT_TIMED_SPEAKER_H

// The speaker service of the real platforms, which keeps the timing of the tone queue itself.

#include <chrono>
#include <functional>

#include "system/speaker.h"

namespace quarnel {

// A speaker that keeps the timing of the tone queue: a tone waits until the
// one before it has sounded its full length. Sound, when given, is asked to
// make each tone heard (a terminal bell, for instance).
class TimedSpeaker : public Speaker {
 public:
  using Sounder = std::function<void(int Hertz, double Seconds)>;
  explicit TimedSpeaker(Sounder Sound = {}) : Sound_(std::move(Sound)) {}

  void Tone(int Hertz, float Ticks) override;

 private:
  Sounder Sound_;
  std::chrono::steady_clock::time_point QuietFrom_{};
};

}  // namespace quarnel

#endif
