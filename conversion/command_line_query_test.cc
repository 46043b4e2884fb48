#include "conversion/command_line_query.h"

#include <gtest/gtest.h>

#include <string>

#include "console/frame.h"

namespace quarnel {
namespace {

TEST(CommandLineQuery, OnlyTheWholeTailAsksAQuestion) {
  const std::string_view Usage = AnswerToQuery("--help");
  EXPECT_TRUE(Usage.starts_with("Usage: quarnel [/Q] [/LFN] [/KEEP] [--for=NAME]\n")) << Usage;
  EXPECT_TRUE(Usage.ends_with("man quarnel\n")) << Usage;
  for (const char* Tail : {"-h", "/?"}) EXPECT_EQ(AnswerToQuery(Tail), Usage) << Tail;
  EXPECT_EQ(AnswerToQuery("--version"), VersionLine);
  // Everything else is an ordinary tail: it skips the countdown.
  for (const char* Tail : {"", "/Q", " --help", "--help ", "--HELP", "-H", "--help /Q", "-help",
                           "/??", "--version2", "--Version", "?"})
    EXPECT_EQ(AnswerToQuery(Tail), "") << '"' << Tail << '"';
}

TEST(CommandLineQuery, TheVersionIsTheOneTheFrameShows) {
  // " Quarnel v1.0.B " on the frame gives "quarnel 1.0.B" on the line.
  std::string FromFrame(VersionText.substr(VersionText.find('v') + 1));
  FromFrame.pop_back();
  EXPECT_EQ(VersionLine, "quarnel " + FromFrame + "\n");
}

TEST(CommandLineQuery, AnUnknownCodePageIsAUsageErrorOnlyInTheLongNameMode) {
  const struct {
    const char* Tail;
    const char* Complaint;  // "" for none
  } Cases[] = {
      {"/LFN --code-page=866", ""},
      {"/lfn /Cp:1252 /Q", ""},
      {"/LFN --code-page=65001",
       "quarnel: --code-page=65001: unknown code page (known: 437, 850, 852, 866, 1250, 1251, "
       "1252)\n"},
      {"/LFN /CP:",
       "quarnel: /CP:: unknown code page (known: 437, 850, 852, 866, 1250, 1251, 1252)\n"},
      {"/LFN /CP:866x",
       "quarnel: /CP:866x: unknown code page (known: 437, 850, 852, 866, 1250, "
       "1251, 1252)\n"},
      {"/LFN /CP:999 /CP:437", ""},
      {"/CP:999", ""},               // the default mode: a word like any other
      {"/LFN --CODE-PAGE=999", ""},  // no such switch
      {"/LFN --code-page=1251x1",
       "quarnel: --code-page=1251x1: unknown code page (known: 437, "
       "850, 852, 866, 1250, 1251, 1252)\n"},
  };
  for (const auto& Case : Cases) EXPECT_EQ(UsageErrorOf(Case.Tail), Case.Complaint) << Case.Tail;
}

}  // namespace
}  // namespace quarnel
