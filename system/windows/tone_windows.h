#ifndef QUARNEL_SYSTEM_WINDOWS_TONE_WINDOWS_H
#define QUARNEL_SYSTEM_WINDOWS_TONE_WINDOWS_H

// Tones on Windows, played by Beep on a thread of their own.

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace quarnel {

// Makes tones heard with Beep, which holds its caller for the tone's whole
// length: a thread of its own plays them in order, so that Sound returns at
// once and the program works on. Fits TimedSpeaker's sounder, which keeps
// the timing. A pitch outside Beep's 37-32767 Hz, or a tone shorter than a
// millisecond, is a rest. The destructor lets the tone that plays end.
class BeepSounder {
 public:
  BeepSounder();
  ~BeepSounder();
  BeepSounder(const BeepSounder&) = delete;
  BeepSounder& operator=(const BeepSounder&) = delete;

  void Sound(int Hertz, double Seconds);

 private:
  struct Tone {
    int Hertz;
    unsigned Milliseconds;
  };
  void Play();

  std::mutex Lock_;
  std::condition_variable Queued_;
  std::deque<Tone> Tones_;
  bool Ending_ = false;
  std::thread Player_;
};

}  // namespace quarnel

#endif
