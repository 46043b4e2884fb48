/*
 * Runs the lookup against real files in a fresh folder and compares the spelling it reports with
 * the one expected, "-" standing for no file found. One test varies the list's bytes and the code
 * pages, the other the shapes of path, including links where the host can make them. Since a
 * lookup keeps what it has read, each test finishes its files before the first search with a given
 * object.
 */
#include "system/windows/long_name_lookup_windows.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "testing/found_spelling.h"
#include "testing/windows/host_file_fixture.h"
#include "testing/windows/wine_host_fixture.h"

namespace quarnel {
namespace {

// An area of its own for each test, with a file outside it, both removed
// afterwards.
class WindowsLongNameLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Base_ = TestFolderPath(L"lfn");
    ASSERT_FALSE(Base_.empty());
    ASSERT_TRUE(CreateDirectoryW(Base_.c_str(), nullptr));
    Root_ = Base_ + L"\\area";
    ASSERT_TRUE(CreateDirectoryW(Root_.c_str(), nullptr));
    // Lies beside the area, as the target of a link that must not be followed.
    WriteHostFile(Base_ + L"\\outside.txt", "");
  }
  void TearDown() override {
    // GoogleTest runs TearDown even after a failed SetUp, when there may be no folder name yet.
    if (!Base_.empty()) RemoveHostTree(Base_);
  }

  void Touch(const std::wstring& Name) { WriteHostFile(Root_ + L"\\" + Name, ""); }
  std::string Area() const { return Utf8Of(Root_); }

  std::wstring Base_;
  std::wstring Root_;
};

TEST_F(WindowsLongNameLookupTest, DecodesTheListByItsCodePageAndSpellsTheNameBackInIt) {
  Touch(L"Caf\u00E9.txt");
  Touch(L"\u0420\u0430\u0431\u043E\u0442\u0430.odt");
  // In the CP437 case, byte 82 decodes to é, matches the file on disk and is encoded back to 82,
  // so only the letter case changes. In the CP1252 case, E9 is another character in 437, no file
  // matches, and the ANSI page then finds it.
  const struct {
    const char* Coding;
    std::string List;  // DESCRIPT.ION, which decides the decoding
    unsigned Oem, Ansi;
    std::string Name;
    std::string Found;
    unsigned Named = 0;  // the code page the run names, 0 for none
  } Cases[] = {
      {"UTF-8", "caf\xC3\xA9.TXT x\n", 437, 1252, "caf\xC3\xA9.TXT", "Caf\xC3\xA9.txt"},
      {"UTF-8 after a mark",
       "\xEF\xBB\xBF"
       "\xE9",
       437, 1252, "CAF\xC3\xA9.txt", "Caf\xC3\xA9.txt"},
      {"CP437, the OEM code page", "caf\x82.txt\r\n", 437, 1252, "caf\x82.TXT", "Caf\x82.txt"},
      {"CP1252, the ANSI code page after the OEM one", "caf\xE9.txt\r\n", 437, 1252, "caf\xE9.txt",
       "Caf\xE9.txt"},
      {"CP866", "\x90\xA0\xA1\xAE\xE2\xA0.odt\r\n", 866, 1251, "\x90\xA0\xA1\xAE\xE2\xA0.ODT",
       "\x90\xA0\xA1\xAE\xE2\xA0.odt"},
      {"CP1251 after CP866", "\xD0\xE0\xE1\xEE\xF2\xE0.odt\r\n", 866, 1251,
       "\xD0\xE0\xE1\xEE\xF2\xE0.odt", "\xD0\xE0\xE1\xEE\xF2\xE0.odt"},
      {"UTF-8 bytes in a CP437 list", "caf\x82\r\n", 437, 1252, "caf\xC3\xA9.txt", "-"},
      {"CP1251 named: the OEM code page no longer tried", "\x90\xA0\xA1\xAE\xE2\xA0.odt\r\n", 866,
       1251, "\x90\xA0\xA1\xAE\xE2\xA0.odt", "-", 1251},
      {"CP1251 named over OEM 437", "\xD0\xE0\xE1\xEE\xF2\xE0.odt\r\n", 437, 1252,
       "\xD0\xE0\xE1\xEE\xF2\xE0.ODT", "\xD0\xE0\xE1\xEE\xF2\xE0.odt", 1251},
      {"a UTF-8 list whatever is named", "caf\xC3\xA9.TXT x\n", 437, 1252, "caf\xC3\xA9.TXT",
       "Caf\xC3\xA9.txt", 866},
  };
  for (const auto& Case : Cases) {
    WriteHostFile(Root_ + L"\\DESCRIPT.ION", Case.List);
    // A new object for each case, as the code pages are decided once from the list just written.
    WindowsLongNameLookup Lookup(Area(), Case.Oem, Case.Ansi);
    if (Case.Named != 0) Lookup.DecodeNamesIn(Case.Named);
    EXPECT_EQ(FoundSpelling(Lookup, {Case.Name}), Case.Found) << Case.Coding;
  }
}

TEST_F(WindowsLongNameLookupTest, FindsEachPartByTheRuleAndOnlyBeneathTheArea) {
  // Plain ASCII is valid UTF-8, so this test searches in UTF-8 alone, whatever OEM and ANSI pages
  // are given.
  WriteHostFile(Root_ + L"\\DESCRIPT.ION", "plain\r\n");
  ASSERT_TRUE(CreateDirectoryW((Root_ + L"\\Docs").c_str(), nullptr));
  Touch(L"Docs\\Guide.html");
  Touch(L"LONGFILENAME.HTML");
  Touch(L"file.txt");
  // The next files need names differing only in case, and symbolic links, which are made through
  // the Wine host.
  const bool OnWine = WineHost::RunsUnderWine();
  if (OnWine) {
    ASSERT_TRUE(WineHost::MakeFile(Root_, "ReadMe.txt", ""));
    ASSERT_TRUE(WineHost::MakeFile(Root_, "readme.TXT", ""));
    ASSERT_TRUE(WineHost::MakeSymbolicLink("../outside.txt", Root_ + L"\\outside-link"));
    ASSERT_TRUE(WineHost::MakeSymbolicLink("Docs", Root_ + L"\\inside-link"));
  }
  WindowsLongNameLookup Lookup(Area(), 437, 1252);
  EXPECT_EQ(FoundSpelling(Lookup, {"docs", "GUIDE.HTML"}), "Docs/Guide.html");
  EXPECT_EQ(FoundSpelling(Lookup, {"LongFileName.html"}), "LONGFILENAME.HTML");
  // The name cut to eight and three characters must not find the long one.
  EXPECT_EQ(FoundSpelling(Lookup, {"LONGFILE.HTM"}), "-");
  EXPECT_EQ(FoundSpelling(Lookup, {"Docs"}), "-");
  // A file in the middle of a path opens but cannot be listed.
  EXPECT_EQ(FoundSpelling(Lookup, {"file.txt", "x"}), "-");
  EXPECT_EQ(FoundSpelling(Lookup, {"missing.txt"}), "-");
  if (!OnWine) return;
  // Neither file has exactly this spelling, so one differing in case is taken; the next line shows
  // that an exact spelling wins.
  EXPECT_EQ(FoundSpelling(Lookup, {"README.TXT"}), "ReadMe.txt");
  EXPECT_EQ(FoundSpelling(Lookup, {"readme.TXT"}), "readme.TXT");
  // The link's name is found in the area, but the opened file's final path lies outside it.
  EXPECT_EQ(FoundSpelling(Lookup, {"outside-link"}), "-");
  // The spelling keeps the link's own name, not that of the folder it leads to.
  EXPECT_EQ(FoundSpelling(Lookup, {"inside-link", "guide.html"}), "inside-link/Guide.html");
}

}  // namespace
}  // namespace quarnel
