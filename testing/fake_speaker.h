#ifndef QUARNEL_TESTING_FAKE_SPEAKER_H
#define QUARNEL_TESTING_FAKE_SPEAKER_H

// A fake speaker, for tests of the tones the run asks for.

#include <vector>

#include "system/speaker.h"

namespace quarnel {

// Records the tones asked for, in order.
class FakeSpeaker : public Speaker {
 public:
  struct Sounded {
    int Hertz;
    float Ticks;
    friend bool operator==(const Sounded&, const Sounded&) = default;
  };
  void Tone(int Hertz, float Ticks) override { Tones.push_back({Hertz, Ticks}); }
  std::vector<Sounded> Tones;
};

}  // namespace quarnel

#endif
