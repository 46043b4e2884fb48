/*
 * Draws the fixed rows of the screen on a page that is not shown yet, then narrows the print
 * window and at last copies the page into view. The three functions run in that order, with the
 * banner printed between the second and the third.
 */
#include "console/frame.h"

namespace quarnel {

namespace {

constexpr int ShadeColour = 11;
constexpr int FrameColour = 7;
constexpr int BannerColour = 3;
constexpr int RightShadeColumn = 72;
constexpr int VersionColumn = 2;
constexpr int AttributionColumn = 27;

}  // namespace

void FrameSetUp(Console& Screen) {
  Screen.SetTextMode();
  // Row 1 must be drawn now: once the window is narrowed it cannot be reached.
  Screen.SetColour(ShadeColour);
  Screen.PlaceCursor(1, 1);
  Screen.PrintText(LeftShadeBar);
  Screen.PlaceCursor(std::nullopt, RightShadeColumn);
  Screen.PrintText(RightShadeBar);
  Screen.SetColour(FrameColour);
  // (80 - 47) / 2 gives 16 in integer division, so the title fills columns 16 to 62, clear of the
  // bars in columns 1 to 9 and 72 to 80.
  Screen.PlaceCursor(1, (ScreenColumns - static_cast<int>(Title.size())) / 2);
  Screen.PrintText(Title);
  Screen.PlaceCursor(ScreenRows, VersionColumn);
  Screen.PrintText(VersionText);
  Screen.PlaceCursor(std::nullopt, AttributionColumn);
  Screen.PrintText(RightArrow);
  Screen.PrintText(AttributionText);
  Screen.PrintText(LeftArrow);
}

void PrintWindowSetUp(Console& Screen) {
  Screen.SetPrintWindow(PrintWindowTop, PrintWindowBottom);
  Screen.SetColour(BannerColour);
}

void ShowComposedPage(Console& Screen) {
  Screen.CopyPage(1, 0);
  Screen.SelectPages(0, 0);
}

}  // namespace quarnel
