#ifndef QUARNEL_SYSTEM_SPEAKER_H
#define QUARNEL_SYSTEM_SPEAKER_H

// The speaker service, and the PC timer tick in which tone lengths are counted.

namespace quarnel {

// One clock tick of the PC timer, about 1/18.2 second.
inline constexpr double SecondsPerTick = 65536.0 / 1193182.0;

// The speaker. Tones queue: a tone waits until the one before it has
// finished, then starts and returns at once.
class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void Tone(int Hertz, float Ticks) = 0;
};

}  // namespace quarnel

#endif
