/*
 * Passes tones from callers to one player thread through a queue that Lock_ guards, with Queued_
 * waking the player for a new tone or for the end.
 */
#include "system/windows/tone_windows.h"

#include <windows.h>

#include <cmath>

namespace quarnel {

BeepSounder::BeepSounder() : Player_([this] { Play(); }) {}

BeepSounder::~BeepSounder() {
  {
    const std::lock_guard<std::mutex> Hold(Lock_);
    Ending_ = true;
    Tones_.clear();
  }
  Queued_.notify_one();
  Player_.join();
}

void BeepSounder::Sound(int Hertz, double Seconds) {
  const double Milliseconds = std::round(Seconds * 1000);
  // Written as a negated test so that NaN is dropped too; 0.0004 s rounds to 0 and goes.
  if (Hertz < 37 || Hertz > 32767 || !(Milliseconds >= 1)) return;
  {
    const std::lock_guard<std::mutex> Hold(Lock_);
    Tones_.push_back(Tone{Hertz, static_cast<unsigned>(std::fmin(Milliseconds, 60000.0))});
  }
  Queued_.notify_one();
}

void BeepSounder::Play() {
  std::unique_lock<std::mutex> Hold(Lock_);
  while (true) {
    Queued_.wait(Hold, [this] { return Ending_ || !Tones_.empty(); });
    if (Ending_) return;
    const Tone Next = Tones_.front();
    Tones_.pop_front();
    // Released while Beep blocks, so that Sound can queue meanwhile.
    Hold.unlock();
    Beep(static_cast<DWORD>(Next.Hertz), Next.Milliseconds);
    Hold.lock();
  }
}

}  // namespace quarnel
