/*
 * Checks how names become full DOS paths, which names stand for devices, what opening a device for
 * reading gives, and which names are already finished path parts. Most tests walk a table of names
 * and expected results. Path failures are turned into text by PathOrCode, so that one column of a
 * table can hold either a path or a code.
 */
#include "system/dos/dos_path.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "system/failure.h"

namespace quarnel {
namespace {

// The full path of Name, or the failure code as text ("64").
std::string PathOrCode(std::string_view Name) {
  try {
    // A path begins with "C:" and a code is all digits, so the two cannot be confused in a
    // comparison.
    return DosFullPath(Name).Text();
  } catch (const Failure& Raised) {
    return std::to_string(static_cast<int>(Raised.Code()));
  }
}

TEST(DosPathTest, FullPathsByTheNameForm) {
  struct Case {
    std::string_view Name;
    std::string_view Expected;
  };
  // An inserted dot counts as the part's only one: "DESCRIPTION" splits after eight characters
  // into DESCRIPT.ION, but "LONGFILENAME.TXT" then has a second dot and fails. "D:<" gives 68, not
  // 64, because the drive is checked first. The literal with \x81 is split in two because a hex
  // escape would otherwise take in the B and E that follow.
  const Case Cases[] = {
      {"README.TXT", "C:\\README.TXT"},
      {"readme.txt", "C:\\README.TXT"},
      {"DESCRIPTION", "C:\\DESCRIPT.ION"},
      {"LONGFILENAME", "C:\\LONGFILE.NAM"},
      {"ABCDEFGH.TXT", "C:\\ABCDEFGH.TXT"},
      {"abcdefgh", "C:\\ABCDEFGH"},
      {"ABCDEFGHI", "C:\\ABCDEFGH.I"},
      {"a.b", "C:\\A.B"},
      {"README.TEXT", "C:\\README.TEX"},
      {"FILES.BBSX", "C:\\FILES.BBS"},
      {"FOO.", "C:\\FOO"},
      {".\\FILES.BBS", "C:\\FILES.BBS"},
      {"./files.bbs", "C:\\FILES.BBS"},
      {"\\SUB\\X", "C:\\SUB\\X"},
      {"/sub/x", "C:\\SUB\\X"},
      {"SUB\\\\X", "C:\\SUB\\X"},
      {"SUB\\", "C:\\SUB"},
      {"SUB\\..\\X", "C:\\X"},
      {"A\\B\\.\\..\\C", "C:\\A\\C"},
      {"c:x", "C:\\X"},
      {"C:\\X", "C:\\X"},
      {".", "C:\\"},
      {"\\", "C:\\"},
      {"SUBDIRECTORY\\LONGNAME.TEXT", "C:\\SUBDIREC.TOR\\LONGNAME.TEX"},
      {"*\\X", "C:\\*\\X"},  // Wildcards only matter in the last part.
      {"\x81"
       "BER.TXT",
       "C:\\\x81"
       "BER.TXT"},
      {"\xe4x.txt", "C:\\\xe4X.TXT"},
      {"A B", "C:\\A B"},
      // Failures: 68 for another drive, 64 for a broken name.
      {"D:X", "68"},
      {"d:\\X", "68"},
      {"D:<", "68"},
      {"", "64"},
      {"C:", "64"},
      {"LONGFILENAME.TXT", "64"},
      {"ABCDEFGHI.TXT", "64"},
      {"FILES.BBS.OLD", "64"},
      {"README.TXT.", "64"},
      {"FOO..", "64"},
      {"*.ZIP", "64"},
      {"README.?", "64"},
      {"SUB\\*.*\\", "64"},
      {"..\\X", "64"},
      {"..", "64"},
      {"SUB\\..\\..\\X", "64"},
      {".X", "64"},
      {"...", "64"},
      {"SUB\\.HIDDEN\\X", "64"},
      {"A\tB", "64"},
      {"KYBD:", "64"},
      {"AB:C", "64"},
  };
  for (const Case& Each : Cases) {
    EXPECT_EQ(PathOrCode(Each.Name), Each.Expected) << "name: " << Each.Name;
    // Names are taken from the root, so a leading backslash changes nothing;
    // it also takes a one-part name off its short way through the form.
    if (!Each.Name.empty() && (Each.Name.size() < 2 || Each.Name[1] != ':')) {
      // Names with a colon second and the empty name are left out because the backslash changes
      // their meaning: "\D:X" no longer names a drive and gives 64 instead of 68, and "\" is the
      // root.
      EXPECT_EQ(PathOrCode("\\" + std::string(Each.Name)), Each.Expected)
          << "name: \\" << Each.Name;
    }
  }
}

TEST(DosPathTest, RefusedBytesAnywhereInTheName) {
  std::string Refused = "\"+,;<=>[]|:";
  for (int Byte = 0; Byte < 32; ++Byte) Refused += static_cast<char>(Byte);
  for (char Byte : Refused) {
    // The byte is tried in a base, in an earlier part and in an extension. It is never the second
    // character, so the colon is not taken for a drive's.
    for (const std::string& Name : {std::string("AB") + Byte + "C.TXT",
                                    std::string("SUB") + Byte + "\\X", std::string("X.T") + Byte}) {
      EXPECT_EQ(PathOrCode(Name), "64")
          << "byte " << static_cast<int>(static_cast<unsigned char>(Byte));
    }
  }
}

TEST(DosPathTest, FullPathOfAtMost129Characters) {
  // "C:" and 13 parts of "\ABCDEFGH" give 119 characters.
  std::string Name;
  for (int Part = 0; Part < 13; ++Part) Name += "\\ABCDEFGH";
  // The last part adds ten characters to the 119, which just reaches the limit; the next name adds
  // eleven and fails at 130.
  EXPECT_EQ(DosFullPath(Name + "\\ABCDE.TXT").Text().size(), 129u);
  EXPECT_EQ(PathOrCode(Name + "\\ABCDEF.TXT"), "64");
  // Dropped extension characters do not count.
  EXPECT_EQ(DosFullPath(Name + "\\ABCDE.TXTXYZ").Text().size(), 129u);
  // The limit holds for the resolved path, not for the path on the way.
  EXPECT_EQ(DosFullPath(Name + "\\ABCDEFGH\\ABCDEFGH\\..\\..\\ABCDE.TXT").Text(),
            DosFullPath(Name + "\\ABCDE.TXT").Text());
}

TEST(DosPathTest, PartsPastTheLongestPathUntilUndone) {
  std::string Long;  // "C:" and 13 parts of "\ABCDEFGH": 119 characters.
  for (int Part = 0; Part < 13; ++Part) Long += "\\ABCDEFGH";
  // Parts beyond the limit, even short ones after a long one, stay counted
  // until as many ".." take them back.
  EXPECT_EQ(PathOrCode(Long + "\\ABCDEFGH.TXT\\X\\..\\..\\Y"), PathOrCode(Long + "\\Y"));
  // ABCDEFGH.TXT would make 132 characters, so it and X are only counted. Two ".." clear that
  // count and the third removes a kept part: 119 - 9 + 2 = 112.
  EXPECT_EQ(PathOrCode(Long + "\\ABCDEFGH.TXT\\X\\..\\..\\..\\Y").size(), 112u);
  EXPECT_EQ(PathOrCode(Long + "\\ABCDEFGH.TXT\\X\\.."), "64");
  // Here ABCDEFGH still fits at 128 and only X is beyond. One ".." undoes X, and Y then makes 130
  // again.
  EXPECT_EQ(PathOrCode(Long + "\\ABCDEFGH\\X\\..\\Y"), "64");
  EXPECT_EQ(PathOrCode(Long + "\\ABCDEFGH\\X\\..\\..\\Y").size(), 121u);
  // A part beyond the limit is checked all the same.
  EXPECT_EQ(PathOrCode(Long + "\\ABC[DEFGH\\.."), "64");
  // The form of a part is checked before its length, so a later ".." cannot excuse a broken one.
  EXPECT_EQ(PathOrCode(Long + "\\A.B.C\\.."), "64");
  // A long way down and back up again.
  std::string Deep;
  // Each part becomes "\ABCDEFGH.IJK", 13 characters, so nine are kept (2 + 9 * 13 = 119) and 91
  // are counted. The hundred ".." use up the count first, then remove the nine; one more would
  // climb above the root.
  for (int Part = 0; Part < 100; ++Part) Deep += "ABCDEFGHIJK\\";
  for (int Part = 0; Part < 100; ++Part) Deep += "..\\";
  EXPECT_EQ(PathOrCode(Deep + "X"), "C:\\X");
  EXPECT_EQ(PathOrCode(Deep + "..\\X"), "64");
}

TEST(DosPathTest, FullPathSplitAtItsLastPart) {
  struct Case {
    std::string_view Name;
    std::string_view Directory;
    std::string_view LastPart;
  };
  // After a ".." the last separator has to be found again: "A\B\.." shortens to C:\A, whose last
  // part is A. The root has an empty last part.
  const Case Cases[] = {
      {"X", "C:", "X"},
      {"sub\\x.txt", "C:\\SUB", "X.TXT"},
      {"A\\B\\C", "C:\\A\\B", "C"},
      {"A\\B\\..", "C:", "A"},
      {"A\\B\\..\\..\\C", "C:", "C"},
      {"A\\B\\C\\..\\D", "C:\\A\\B", "D"},
      {".", "C:", ""},
      {"A\\..", "C:", ""},
  };
  for (const Case& Each : Cases) {
    // Kept in a variable because Directory, LastPart and View point into the path's own text.
    const DosFullPath Path(Each.Name);
    EXPECT_EQ(Path.Directory(), Each.Directory) << Each.Name;
    EXPECT_EQ(Path.LastPart(), Each.LastPart) << Each.Name;
    EXPECT_EQ(Path.View(), std::string(Each.Directory) + "\\" + std::string(Each.LastPart))
        << Each.Name;
  }
}

TEST(DosPathTest, DeviceNames) {
  struct Case {
    std::string_view Name;
    DosDevice Expected;
  };
  const Case Cases[] = {
      {"KYBD:", DosDevice::Keyboard}, {"kybd:", DosDevice::Keyboard},
      {"Scrn:", DosDevice::Screen},   {"CONS:", DosDevice::Console},
      {"LPT1:", DosDevice::Printer},  {"lpt3:", DosDevice::Printer},
      {"PIPE:", DosDevice::Pipe},     {"COM1:", DosDevice::Serial},
      {"com2:", DosDevice::Serial},   {"LPT4:", DosDevice::None},
      {"COM3:", DosDevice::None},     {"KYBD", DosDevice::None},
      {"KYBD:X", DosDevice::None},    {"C:KYBD:", DosDevice::None},
      {"CON", DosDevice::None},       {"README.TXT", DosDevice::None},
  };
  for (const Case& Each : Cases) EXPECT_EQ(DeviceNamed(Each.Name), Each.Expected) << Each.Name;
}

// The code raised by opening Device for reading, or nullopt when it opens and closes without a
// failure.
std::optional<FailureCode> ReadingFailure(DosDevice Device) {
  try {
    OpenDeviceForReading(Device)->Close();
    return std::nullopt;
  } catch (const Failure& Raised) {
    return Raised.Code();
  }
}

TEST(DosPathTest, DevicesOpenedForReading) {
  char Byte;
  EXPECT_EQ(OpenDeviceForReading(DosDevice::Keyboard)->Read(&Byte, 1), 0u);
  EXPECT_EQ(ReadingFailure(DosDevice::Keyboard), std::nullopt);
  EXPECT_EQ(ReadingFailure(DosDevice::Screen), FailureCode::BadFileMode);
  EXPECT_EQ(ReadingFailure(DosDevice::Console), FailureCode::BadFileMode);
  EXPECT_EQ(ReadingFailure(DosDevice::Printer), FailureCode::BadFileMode);
  EXPECT_EQ(ReadingFailure(DosDevice::Pipe), FailureCode::FeatureRemoved);
  EXPECT_EQ(ReadingFailure(DosDevice::Serial), FailureCode::DeviceUnavailable);
}

TEST(DosPathTest, ComponentsTheNameFormProduces) {
  struct Case {
    std::string_view Name;
    std::optional<std::string_view> Component;
  };
  // Stricter than the full path, which mends some names: "ABCDEFGHI" and "A." are accepted there
  // as ABCDEFGH.I and A, but neither is a finished part.
  const Case Cases[] = {
      {"A", "A"},
      {"README.TXT", "README.TXT"},
      {"readme.txt", "README.TXT"},
      {"ABCDEFGH.ABC", "ABCDEFGH.ABC"},
      {"x.y", "X.Y"},
      {"\201ber", "\201BER"},
      {"A B", "A B"},
      {"", std::nullopt},
      {"ABCDEFGHI", std::nullopt},
      {"A.ABCD", std::nullopt},
      {"A.", std::nullopt},
      {".A", std::nullopt},
      {".", std::nullopt},
      {"..", std::nullopt},
      {"A.B.C", std::nullopt},
      {"A*", std::nullopt},
      {"A?", std::nullopt},
      {"A:B", std::nullopt},
      {"A\tB", std::nullopt},
      {"A+B", std::nullopt},
      {"A\\B", std::nullopt},
      {"A/B", std::nullopt},
  };
  for (const Case& Each : Cases) {
    // One byte of output is written at most for each byte of Name, so this size is enough. After a
    // refusal Out may be partly filled and is not compared.
    std::string Out(Each.Name.size(), '\0');
    const bool Formed = UpperCaseComponent(Each.Name, Out.data());
    EXPECT_EQ(Formed ? std::optional<std::string_view>(Out) : std::nullopt, Each.Component)
        << Each.Name;
  }
}

}  // namespace
}  // namespace quarnel
