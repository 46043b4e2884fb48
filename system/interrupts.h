#ifndef QUARNEL_SYSTEM_INTERRUPTS_H
#define QUARNEL_SYSTEM_INTERRUPTS_H

// Ctrl-Break and stop requests: the one service every step and every wait
// asks whether the run is to be cut short.

#include <atomic>

namespace quarnel {

// Thrown when Ctrl-Break (Signal 0) or a stop request (SIGTERM, SIGHUP,
// SIGQUIT, or the console's close, logoff and shutdown) has been seen: the
// run ends at once, without the summary. Not a failure: the failure handler
// never sees it.
struct BreakRequested {
  int Signal = 0;
};

class Interrupts {
 public:
  virtual ~Interrupts() = default;

  // True once Ctrl-Break has come since the last call; takes it.
  virtual bool TakeBreak() = 0;
  // The signal number of the stop request that has come, or 0; takes it.
  virtual int TakeStop() = 0;

  // Throws BreakRequested for a Ctrl-Break or stop request that has come,
  // taking it; Ctrl-Break first. The run looks several times per record, so
  // where the requests are counted as they come, a look at a count that has
  // not grown since a look found nothing to take asks no further.
  void ThrowIfRequested() {
    if (Arrivals_ == nullptr) return ThrowTaken();
    const unsigned Count = Arrivals_->load(std::memory_order_acquire);
    if (Count == NothingLeftAt_) return;
    ThrowTaken();
    // A request that comes from here on grows the count past Count.
    NothingLeftAt_ = Count;
  }

 protected:
  // Asks TakeBreak and TakeStop at every look.
  Interrupts() = default;
  // Arrivals grows by one for every request, after the request can be taken.
  explicit Interrupts(const std::atomic<unsigned>& Arrivals) : Arrivals_(&Arrivals) {}

 private:
  // Left by a throw before both were asked, the count stays as it was, so
  // the next look asks again: a stop behind a Ctrl-Break is thrown there.
  // Out of line: the look that finds nothing is the one the run makes.
  void ThrowTaken();

  const std::atomic<unsigned>* Arrivals_ = nullptr;
  unsigned NothingLeftAt_ = 0;  // the count when a look last found nothing
};

}  // namespace quarnel

#endif
