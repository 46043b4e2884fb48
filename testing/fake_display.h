#ifndef QUARNEL_TESTING_FAKE_DISPLAY_H
#define QUARNEL_TESTING_FAKE_DISPLAY_H

// A fake display, for tests of the console and of what the run shows.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "system/display.h"

namespace quarnel {

// A display for tests: records what the console tells it.
class FakeDisplay : public Display {
 public:
  explicit FakeDisplay(bool IsRedirected = false) : Redirected_(IsRedirected) {}

  void RowLeft(const CellRow& Row) override {
    Lines.push_back(RowText(Row));
    if (OnRowLeft) OnRowLeft();
  }
  void Changed(const TextPage& Shown) override {
    ++ChangedCount;
    LastChanged = &Shown;
  }
  void Refresh(const TextPage&) override { ++RefreshCount; }
  void Bell() override { ++BellCount; }
  void Finish(const TextPage& Shown, int CursorRow) override {
    FinishedPage = Shown;
    FinishedCursorRow = CursorRow;
  }
  bool Redirected() const override { return Redirected_; }

  // The characters of Row as raw code page 437 bytes, trailing spaces dropped.
  static std::string RowText(const CellRow& Row) {
    std::string Text;
    for (const Cell& C : Row) Text += static_cast<char>(C.Character);
    Text.erase(Text.find_last_not_of(' ') + 1);
    return Text;
  }

  std::vector<std::string> Lines;
  // Runs after each line is recorded; may raise, as a refused console operation.
  std::function<void()> OnRowLeft;
  int ChangedCount = 0;
  int RefreshCount = 0;
  int BellCount = 0;
  const TextPage* LastChanged = nullptr;
  std::optional<TextPage> FinishedPage;
  int FinishedCursorRow = 0;

 private:
  bool Redirected_;
};

}  // namespace quarnel

#endif
