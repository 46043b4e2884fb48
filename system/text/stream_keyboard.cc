#include "system/text/stream_keyboard.h"

#include "system/wait.h"

// The keys of a redirected input, the same on every platform; each
// platform's TakeWaitingBytes and AwaitBytes read its descriptor
// (system/posix/, system/windows/).
namespace quarnel {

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
  AwaitBytes(MaxSeconds);
}

}  // namespace quarnel
