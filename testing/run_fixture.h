#ifndef QUARNEL_TESTING_RUN_FIXTURE_H
#define QUARNEL_TESTING_RUN_FIXTURE_H

// For tests: a whole run over fake services, and the text files to hand it.

#include <initializer_list>
#include <string>
#include <string_view>

#include "console/console.h"
#include "conversion/conversion_run.h"
#include "system/dos/dos_file_view.h"
#include "testing/fake_clock.h"
#include "testing/fake_display.h"
#include "testing/fake_file_host.h"
#include "testing/fake_interrupts.h"
#include "testing/fake_keyboard.h"
#include "testing/fake_long_name_lookup.h"
#include "testing/fake_process.h"
#include "testing/fake_speaker.h"

namespace quarnel {

// A run over fake services: files in memory, a clock and keys the test sets.
struct RunFixture {
  explicit RunFixture(bool ScreenRedirected = true) : Display(ScreenRedirected) {
    Host.Tail = "/Q";
    Keys.Ended = true;
  }

  int RunProgram() { return Run.Run(); }

  // Row of the shown page as raw code page 437 bytes, trailing blanks dropped.
  std::string ScreenRow(int Row) const { return FakeDisplay::RowText(Screen.Page(0).Row(Row)); }
  int ScreenColour(int Row, int Column) const { return Screen.Page(0).At(Row, Column).Colour; }

  FakeClock Time;
  FakeKeyboard Keys;
  FakeSpeaker Sound;
  FakeProcess Host;
  FakeInterrupts Breaks;
  // Files in memory that the test lays out, and the program's own view of them.
  FakeFileHost Area;
  DosFileView Files{Area.SameFiles(), Breaks};
  FakeDisplay Display;
  Console Screen{Display};
  FakeLongNameLookup LongNames;
  ConversionRun Run{Time, Keys, Sound, Files, Host, Breaks, Screen, LongNames};
};

// Lines of a text file, each followed by CR LF.
inline std::string TextLines(std::initializer_list<std::string_view> Lines) {
  std::string Text;
  for (std::string_view Line : Lines) (Text += Line) += "\r\n";
  return Text;
}

}  // namespace quarnel

#endif
