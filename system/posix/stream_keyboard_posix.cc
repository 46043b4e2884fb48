#include "system/text/stream_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "system/wait.h"

// How the stream keyboard reads a POSIX descriptor: a poll says whether a
// read would block.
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

void StreamKeyboard::AwaitBytes(double MaxSeconds) {
  ReadableWithin(Descriptor_, PollMilliseconds(MaxSeconds));
}

}  // namespace quarnel
