#ifndef QUARNEL_TESTING_FAKE_KEYBOARD_H
#define QUARNEL_TESTING_FAKE_KEYBOARD_H

// A fake keyboard, for tests of the countdown and of the waits for a key.

#include <deque>
#include <functional>
#include <string>

#include "system/keyboard.h"

namespace quarnel {

// A keyboard buffer filled by the test. OnPoll, when set, runs before every
// poll, so a test can press a key at a chosen moment.
class FakeKeyboard : public Keyboard {
 public:
  std::string PollKey() override {
    ++Polls;
    if (OnPoll) OnPoll(*this);
    if (Keys.empty()) return {};
    std::string Key = Keys.front();
    Keys.pop_front();
    return Key;
  }
  bool Exhausted() override { return Ended && Keys.empty(); }
  void AwaitKey(double) override { ++Waits; }
  bool Redirected() const override { return IsRedirected; }

  std::deque<std::string> Keys;
  std::function<void(FakeKeyboard&)> OnPoll;
  bool Ended = false;
  bool IsRedirected = false;
  int Polls = 0;
  int Waits = 0;
};

}  // namespace quarnel

#endif
