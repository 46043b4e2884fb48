/*
 * Hands out PC keys from a terminal without ever blocking on a read. PollKey and Exhausted refill
 * the decoder only when it holds no key, and AwaitKey sleeps so that a caller need not spin
 * between polls. Once HungUp_ is set nothing more is read, though keys already decoded are still
 * given out.
 */
#include "system/posix/keyboard_posix.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <ctime>
#include <utility>

#include "system/posix/terminal_session.h"
#include "system/wait.h"

namespace quarnel {
TerminalKeyboard::TerminalKeyboard(int Descriptor, std::vector<KeyBinding> Extra)
    : Descriptor_(Descriptor), Decoder_(std::move(Extra)) {}

bool TerminalKeyboard::ReadOnce() {
  pollfd Watch{Descriptor_, POLLIN, 0};
  if (poll(&Watch, 1, 0) <= 0) return false;
  if (!(Watch.revents & POLLIN)) {
    HungUp_ = (Watch.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    return false;
  }
  char Bytes[256];
  const ssize_t Count = read(Descriptor_, Bytes, sizeof Bytes);
  if (Count > 0) {
    Decoder_.Feed({Bytes, static_cast<std::size_t>(Count)});
    LastBytes_ = Clock::now();
    return true;
  }
  // Interrupted before any byte came: true makes the loop in TakeWaitingBytes try again.
  if (Count < 0 && errno == EINTR) return true;
  // A terminal that never waits also reads 0 bytes when nothing is there;
  // only together with a hang-up is it the end.
  if (Count == 0) {
    HungUp_ = (Watch.revents & (POLLHUP | POLLERR)) != 0;
  } else {
    HungUp_ = errno != EAGAIN && errno != EWOULDBLOCK;
  }
  return false;
}

void TerminalKeyboard::TakeWaitingBytes() {
  // Reading in the background would stop the program (SIGTTIN); the keys
  // wait until it is brought back.
  if (!TerminalSession::InForeground(Descriptor_)) return;
  TerminalSession::Reclaim();
  while (!HungUp_ && ReadOnce()) {
  }
  // Checked after the reading, so a late rest still joins its key: if ESC came 60 ms ago and "[A"
  // is waiting now, LastBytes_ has just been renewed.
  if (Decoder_.Pending() && (HungUp_ || Clock::now() - LastBytes_ >= EscapePause))
    Decoder_.EndPause();
}

std::string TerminalKeyboard::PollKey() {
  if (!Decoder_.HasKey()) TakeWaitingBytes();
  return Decoder_.TakeKey();
}

bool TerminalKeyboard::Exhausted() {
  if (!Decoder_.HasKey()) TakeWaitingBytes();
  return HungUp_ && !Decoder_.HasKey();
}

void TerminalKeyboard::AwaitKey(double MaxSeconds) {
  if (Decoder_.HasKey()) return;
  if (HungUp_ || !TerminalSession::InForeground(Descriptor_)) return Sleep(MaxSeconds);
  double Seconds = MaxSeconds;
  if (Decoder_.Pending()) {
    // With bytes pending for 20 ms, 30 ms are left, which cuts a MaxSeconds of 1.0 to 0.03.
    const std::chrono::duration<double> Left = LastBytes_ + EscapePause - Clock::now();
    Seconds = std::min(Seconds, Left.count());
  }
  pollfd Watch{Descriptor_, POLLIN, 0};
  poll(&Watch, 1, PollMilliseconds(Seconds));
}

}  // namespace quarnel
