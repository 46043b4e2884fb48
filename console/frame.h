#ifndef QUARNEL_CONSOLE_FRAME_H
#define QUARNEL_CONSOLE_FRAME_H

// The frame of the screen: its fixed texts, and the steps that draw it and bring it into view.

#include <string_view>

#include "console/console.h"

namespace quarnel {

// The fixed frame around the print window: row 1 holds the two shade bars
// and the title, row 25 the version text and the attribution between two
// arrows. All texts are code page 437 bytes.
inline constexpr std::string_view Title = " Convert hybrid Descript.ion file to Files.BBS ";
// QUARNEL_RELEASE comes from the build, which keeps the release in one place.
inline constexpr std::string_view VersionText = " Quarnel v" QUARNEL_RELEASE " ";
inline constexpr std::string_view AttributionText = " Checks every listed file ";
// Light, medium and dark shade, and the mirror image.
inline constexpr std::string_view LeftShadeBar = "\xB0\xB0\xB1\xB1\xB1\xB2\xB2\xB2\xB2";
inline constexpr std::string_view RightShadeBar = "\xB2\xB2\xB2\xB2\xB1\xB1\xB1\xB0\xB0";
inline constexpr std::string_view RightArrow = "\x10";
inline constexpr std::string_view LeftArrow = "\x11";

static_assert(Title.size() == 47);
static_assert(VersionText.size() == 16);
static_assert(AttributionText.size() == 26);
static_assert(LeftShadeBar.size() == 9 && RightShadeBar.size() == 9);

inline constexpr int PrintWindowTop = 3;
inline constexpr int PrintWindowBottom = 23;

// Sets the text mode and draws the frame's top and bottom rows on the
// written page, out of sight, while the print window still reaches row 1.
void FrameSetUp(Console& Screen);
// Narrows the print window to the rows inside the frame, in the colour of
// the banner that follows.
void PrintWindowSetUp(Console& Screen);
// Copies the composed page 1 onto page 0 and makes page 0 written and shown,
// so the whole frame comes into view in one step.
void ShowComposedPage(Console& Screen);

}  // namespace quarnel

#endif
