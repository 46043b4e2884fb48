#include "system/stream_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "system/wait.h"

namespace quarnel {
namespace {

bool ReadableWithin(int Descriptor, int Milliseconds) {
  pollfd Watch{Descriptor, POLLIN, 0};
  return poll(&Watch, 1, Milliseconds) > 0;
}

}  // namespace

// One read at most, so that an endless input (a device, a big file) is taken
// key by key and never held whole.
void StreamKeyboard::TakeWaitingBytes() {
  while (!Ended_ && ReadableWithin(Descriptor_, 0)) {
    char Bytes[256];
    const ssize_t Count = read(Descriptor_, Bytes, sizeof Bytes);
    if (Count < 0 && errno == EINTR) continue;
    if (Count <= 0) {
      Ended_ = Count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
      return;
    }
    Waiting_.insert(Waiting_.end(), Bytes, Bytes + Count);
    return;
  }
}

std::string StreamKeyboard::PollKey() {
  if (Waiting_.empty()) TakeWaitingBytes();
  if (Waiting_.empty()) return {};
  const char Byte = Waiting_.front();
  Waiting_.pop_front();
  return std::string(1, Byte == '\n' ? '\r' : Byte);
}

bool StreamKeyboard::Exhausted() {
  if (Waiting_.empty()) TakeWaitingBytes();
  return Ended_ && Waiting_.empty();
}

void StreamKeyboard::AwaitKey(double MaxSeconds) {
  if (!Waiting_.empty()) return;
  if (Ended_) return Sleep(MaxSeconds);
  ReadableWithin(Descriptor_, PollMilliseconds(MaxSeconds));
}

}  // namespace quarnel
