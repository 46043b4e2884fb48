#include "conversion/long_name_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarnel {
namespace {

TEST(LongNamePath, ResolvesPartsBeneathTheAreaOrRefusesTheName) {
  const struct {
    std::string Name;
    bool Resolves;
    // Empty for the refused names, where it is not compared. The colon counts only as the second
    // byte, so a:b is refused and ab:c is one part.
    std::vector<std::string_view> Parts;
  } Cases[] = {
      {"a.txt", true, {"a.txt"}},
      {"sub\\dir/a.txt", true, {"sub", "dir", "a.txt"}},
      {"./sub//./a.txt", true, {"sub", "a.txt"}},
      {"sub/../a.txt", true, {"a.txt"}},
      {"sub/x/../../a.txt", true, {"a.txt"}},
      {"sub/a.txt/", true, {"sub", "a.txt"}},
      {".htaccess", true, {".htaccess"}},
      {"...", true, {"..."}},
      {"ab:c", true, {"ab:c"}},
      {"a:b", false, {}},
      {"", false, {}},
      {"../a.txt", false, {}},
      {"sub/../../a.txt", false, {}},
      {"/etc/passwd", false, {}},
      {"\\a.txt", false, {}},
      {"C:a.txt", false, {}},
      {"c:\\a.txt", false, {}},
      {"a\x01.txt", false, {}},
      {"a\x1F", false, {}},
      {".", false, {}},
      {"sub/..", false, {}},
  };
  for (const auto& Case : Cases) {
    std::vector<std::string_view> Parts;
    EXPECT_EQ(ResolveLongName(Case.Name, Parts), Case.Resolves) << Case.Name;
    // A refusal leaves Parts undefined, since parts may have been gathered before the name climbed
    // too far.
    if (Case.Resolves) {
      EXPECT_EQ(Parts, Case.Parts) << Case.Name;
    }
  }
}

TEST(LongNamePath, SpellsTheNameAsTheDirectoriesDo) {
  const struct {
    const char* Name;
    std::vector<std::string> Spelling;
    const char* Spelt;
    const char* SpeltWithSlashes;  // the separators not kept, as on POSIX
  } Cases[] = {
      {"readme.txt", {"ReadMe.txt"}, "ReadMe.txt", "ReadMe.txt"},
      {"docs\\guide.html", {"Docs", "Guide.html"}, "Docs\\Guide.html", "Docs/Guide.html"},
      {"docs/a\\b", {"Docs", "A", "B"}, "Docs/A\\B", "Docs/A/B"},
      {"./docs/guide.html", {"Docs", "Guide.html"}, "Docs/Guide.html", "Docs/Guide.html"},
      {"docs\\\\guide.html", {"Docs", "Guide.html"}, "Docs/Guide.html", "Docs/Guide.html"},
      {"x\\..\\docs\\guide.html", {"Docs", "Guide.html"}, "Docs/Guide.html", "Docs/Guide.html"},
      {"./readme.txt", {"ReadMe.txt"}, "ReadMe.txt", "ReadMe.txt"},
      {"sub/../readme.txt", {"ReadMe.txt"}, "ReadMe.txt", "ReadMe.txt"},
  };
  for (const auto& Case : Cases) {
    std::vector<std::string_view> Parts;
    ASSERT_TRUE(ResolveLongName(Case.Name, Parts)) << Case.Name;
    std::string Into = "left over";
    EXPECT_EQ(SpeltLongName(Case.Name, Parts, Case.Spelling, true, Into), Case.Spelt) << Case.Name;
    EXPECT_EQ(SpeltLongName(Case.Name, Parts, Case.Spelling, false, Into), Case.SpeltWithSlashes)
        << Case.Name;
  }
}

}  // namespace
}  // namespace quarnel
