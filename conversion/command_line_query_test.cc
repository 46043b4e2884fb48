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

}  // namespace
}  // namespace quarnel
