/*
 * Compares whole notice lines, byte for byte, with what each code, location and place should give,
 * and then tries names too long to be shown in full. The expected texts hold the line end as well,
 * so a missing or doubled one fails the comparison.
 */
#include "conversion/failure_codes.h"

#include <gtest/gtest.h>

#include <string>

#include "conversion/location.h"

namespace quarnel {
namespace {

TEST(FailureNotice, SaysWhatFailedAndWhere) {
  // The cases take each way through FailureNotice: a listed name, a line with only an activity, a
  // line with neither, an activity without a line, and nothing at all. The largest line number
  // fills all 20 digits, and the cast 99 reaches the answer for a code that has no case.
  const struct {
    FailureCode Code;
    int LocationNumber;
    FailurePlace Place;
    std::string Line;
  } Cases[] = {
      {FailureCode::BadFileName,
       Location::ProbeOpening,
       {3412, "verylongname.text", {}},
       "quarnel: failure 64 (a name that is not an 8.3 name) at line 3412 of DESCRIPT.ION: "
       "\"verylongname.text\"\n"},
      {FailureCode::DiskFull,
       Location::Listing,
       {12, {}, "writing FILES.BBS"},
       "quarnel: failure 61 (disk full) at line 12 of DESCRIPT.ION, writing FILES.BBS\n"},
      {FailureCode::FileNotFound,
       Location::Conversion,
       {0, {}, "opening DESCRIPT.ION"},
       "quarnel: failure 53 (file not found) opening DESCRIPT.ION\n"},
      {FailureCode::DeviceIoError,
       Location::LoopHead,
       {7, {}, {}},
       "quarnel: failure 57 (a device I/O error) at line 7 of DESCRIPT.ION\n"},
      // Code 5 means what its place makes of it.
      {FailureCode::IllegalFunctionCall,
       Location::LoopHead,
       {1, {}, {}},
       "quarnel: failure 5 (a line longer than 32,766 characters) at line 1 of DESCRIPT.ION\n"},
      {FailureCode::IllegalFunctionCall,
       Location::Listing,
       {2, {}, "writing FILES.BBS"},
       "quarnel: failure 5 (a text longer than 32,767 characters) at line 2 of DESCRIPT.ION, "
       "writing FILES.BBS\n"},
      {FailureCode::IllegalFunctionCall,
       Location::Frame,
       {0, {}, "setting up the screen"},
       "quarnel: failure 5 (a console operation refused) setting up the screen\n"},
      // A name's control bytes cannot reach a terminal; its backslashes and
      // letters beyond ASCII are as the list wrote them.
      {FailureCode::PathNotFound,
       Location::ProbeOpening,
       {18446744073709551615u, "d\\\x1B[2J\xC3\xA9.txt", {}},
       "quarnel: failure 76 (a directory of the path that does not exist) at line "
       "18446744073709551615 of DESCRIPT.ION: \"d\\\\x1B[2J\xC3\xA9.txt\"\n"},
      {static_cast<FailureCode>(99),
       Location::WindUp,
       {},
       "quarnel: failure 99 (an unprintable error)\n"},
  };
  // The view points into a temporary notice, which lives until the comparison is done.
  for (const auto& Case : Cases)
    EXPECT_EQ(FailureNotice(Case.Code, Case.LocationNumber, Case.Place).View(), Case.Line);
}

TEST(FailureNotice, CutsALongNameAndAlwaysEndsTheLine) {
  // Five times the limit of 200 bytes, so the name is cut, while the line as a whole still has
  // room for the quote and the dots.
  const std::string Long(1000, 'n');
  const std::string Shown(FailureNoticeLine::ListedShown, 'n');
  EXPECT_EQ(FailureNotice(FailureCode::BadFileName, Location::ProbeOpening, {5, Long, {}}).View(),
            "quarnel: failure 64 (a name that is not an 8.3 name) at line 5 of DESCRIPT.ION: \"" +
                Shown + "\"...\n");
  // Every byte escaped still fits, the line end last.
  const std::string Controls(1000, '\x01');
  // Kept in a variable because View points into its bytes and is asked for more than once.
  const FailureNoticeLine Escaped =
      FailureNotice(FailureCode::BadFileName, Location::ProbeOpening, {5, Controls, {}});
  // 200 control bytes would take 800 places as escapes. The text therefore stops at 511 bytes,
  // losing the closing quote and the dots, and the line end makes 512.
  EXPECT_EQ(Escaped.Size, sizeof Escaped.Bytes);
  EXPECT_EQ(Escaped.View().back(), '\n');
  EXPECT_EQ(Escaped.View().find('\x01'), std::string::npos);
}

}  // namespace
}  // namespace quarnel
