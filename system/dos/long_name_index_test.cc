#include "system/dos/long_name_index.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace quarnel {
namespace {

TEST(LongNameIndex, MatchesTheExactSpellingElseTheFirstInByteOrderIgnoringAsciiCase) {
  const LongNameIndex<char> Index(std::vector<std::string>{
      "readme.TXT", "ReadMe.txt", "README.TXT", "notes", "Notes", "NOTES.", "caf\xC3\xA9.txt",
      "CAF\xC3\xA9.TXT", "a.b", "A.BB", "LONGFILENAME.HTML", "x"});
  const struct {
    const char* Part;
    const char* Matched;
  } Cases[] = {
      {"README.TXT", "README.TXT"},  // exact, though others fold alike
      {"readme.TXT", "readme.TXT"},  // exact
      {"readme.txt", "README.TXT"},  // no exact one: the first in byte order
      {"rEADME.txt", "README.TXT"},
      {"NOTES", "Notes"},  // 'N','o' before 'n','o'
      {"notes.", "NOTES."},
      {"café.txt", "caf\xC3\xA9.txt"},  // exact, bytes above 127 as they are
      {"Caf\xC3\xA9.txt", "CAF\xC3\xA9.TXT"},
      {"CAF\xC3\x89.TXT", ""},  // only ASCII letters fold
      {"A.B", "a.b"},
      {"a.bb", "A.BB"},
      {"a.bbb", ""},  // no 8.3 form: nothing cut
      {"LongFileName.html", "LONGFILENAME.HTML"},
      {"LONGFILE.HTM", ""},
      {"X", "x"},
      {"y", ""},
  };
  for (const auto& Case : Cases) EXPECT_EQ(Index.Match(Case.Part), Case.Matched) << Case.Part;
}

TEST(LongNameIndex, WideNamesMatchByTheSameRule) {
  const LongNameIndex<wchar_t> Index(std::vector<std::wstring>{
      L"\u0420\u0430\u0431\u043E\u0442\u0430.odt", L"Read.Me", L"READ.ME"});
  EXPECT_EQ(Index.Match(L"read.me"), L"READ.ME");
  EXPECT_EQ(Index.Match(L"Read.Me"), L"Read.Me");
  EXPECT_EQ(Index.Match(L"\u0420\u0430\u0431\u043E\u0442\u0430.ODT"),
            L"\u0420\u0430\u0431\u043E\u0442\u0430.odt");
  EXPECT_EQ(Index.Match(L"\u0440\u0430\u0431\u043E\u0442\u0430.odt"), L"");
}

// Match against the search alone, on names that differ only in letter case
// and on parts that are no name: the filter of shapes turns away no part
// that the search finds.
TEST(LongNameIndex, TheShapeFilterTurnsAwayNoPartTheSearchFinds) {
  std::minstd_rand Random(17);
  auto Letters = [&Random](std::size_t Count) {
    std::string Name;
    for (std::size_t I = 0; I < Count; ++I) {
      const char Letter = static_cast<char>('a' + Random() % 3);
      Name += Random() % 2 ? Letter : static_cast<char>(Letter - 32);
    }
    return Name;
  };
  // Few names turn most parts away by their shape; many let most through.
  for (const int Count : {3, 12, 3000}) {
    std::vector<std::string> Names;
    Names.reserve(static_cast<std::size_t>(Count));
    for (int I = 0; I < Count; ++I) Names.push_back(Letters(1 + Random() % 6));
    const LongNameIndex<char> Index(Names);
    for (int I = 0; I < 20000; ++I) {
      const std::string Part = Letters(1 + Random() % 7);
      ASSERT_EQ(Index.Match(Part), Index.MatchBySearch(Part)) << Part << " of " << Count;
    }
    for (const std::string& Name : Names) ASSERT_EQ(Index.Match(Name), Name);
  }
}

}  // namespace
}  // namespace quarnel
