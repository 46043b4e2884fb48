// The long-name mode over a whole run: lists as today's file managers write
// them, and the FILES.BBS and FILESBBS.ERR they give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/run_fixture.h"

namespace quarnel {
namespace {

using namespace std::string_literals;

struct LongNameRun {
  int ExitCode;
  std::string Listing;
  std::string Errors;
};

LongNameRun RunLongNames(const std::string& List, const std::vector<std::string>& Files,
                         const std::vector<std::string>& Directories = {},
                         const std::string& Tail = "/LFN /Q") {
  RunFixture Run;
  Run.Host.Tail = Tail;
  Run.Area.AddFile("DESCRIPT.ION", List);
  for (const std::string& File : Files) Run.LongNames.AddFile(File);
  for (const std::string& Directory : Directories) Run.LongNames.AddDirectory(Directory);
  const int Code = Run.RunProgram();
  return {Code, Run.Area.Content("FILES.BBS"), Run.Area.Content("FILESBBS.ERR")};
}

const std::string LongName = std::string(96, 'n') + ".txt";  // 100 characters

TEST(LongNameMode, ListsEachFormOfTodaysLists) {
  const struct {
    const char* Form;
    std::string List;
    std::vector<std::string> Files;
    std::string Listing;
    std::string Errors;
  } Cases[] = {
      {"a quoted name, as Far writes one",
       "\"dt.cmd\" Runs the tests\r\n\"Common.WindowList.lua\"\r\n",
       {"dt.cmd", "Common.WindowList.lua"},
       "dt.cmd Runs the tests\r\nCommon.WindowList.lua\r\n",
       ""},
      {"a description of many lines, as Total Commander marks it",
       "notes.txt First line\\nSecond: C:\\\\tools\\\\\\n\\n   \\n  indented  \\nlast\\x "
       "\x04\xC2\r\n",
       {"notes.txt"},
       "notes.txt First line\r\n             Second: C:\\tools\\\r\n             "
       "  indented\r\n             last\\x\r\n",
       ""},
      {"the mark after a conversion to UTF-8",
       "a.txt one\\ntwo\x04\xEF\xBF\xBD\r\n",
       {"a.txt"},
       "a.txt one\r\n             two\r\n",
       ""},
      {"a Ctrl-D without the mark: the rest dropped, escapes kept",
       "a.txt one\\ntwo  \x04\x01\x02 other program's\r\n",
       {"a.txt"},
       "a.txt one\\ntwo\r\n",
       ""},
      {"a Ctrl-D right after the name: no description",
       "a.txt \x04\xC2\r\n",
       {"a.txt"},
       "a.txt\r\n",
       ""},
      {"LF line ends, as 4DOS writes them",
       "one.txt First\ntwo.txt Second\n\nthree.txt\n",
       {"one.txt", "two.txt", "three.txt"},
       "one.txt First\r\ntwo.txt Second\r\nthree.txt\r\n",
       ""},
      {"a byte order mark",
       "\xEF\xBB\xBF"
       "first.txt x\r\n",
       {"first.txt"},
       "first.txt x\r\n",
       ""},
      {"a TAB between name and description",
       "tab.txt\t \tAfter a TAB\t\r\n",
       {"tab.txt"},
       "tab.txt After a TAB\r\n",
       ""},
      {"paths, separators kept, parts spelt as their directories spell them",
       "docs\\guide.HTML The guide\r\nDocs/Guide.html Again\r\n./docs//../Docs/a/b.txt B\r\n",
       {"Docs/Guide.html", "Docs/a/b.txt"},
       "Docs\\Guide.html The guide\r\nDocs/Guide.html Again\r\nDocs/a/b.txt B\r\n",
       ""},
      {"a dot-file and a four-letter extension",
       ".htaccess Rules\r\nLICENSE.html\r\n",
       {".htaccess", "LICENSE.html"},
       ".htaccess Rules\r\nLICENSE.html\r\n",
       ""},
      {"a name with a space",
       "\"Read Me.txt\" x\r\n\"Работа с Git.odt\"\r\nafter.txt\r\n",
       {"Read Me.txt", "after.txt"},
       "after.txt\r\n",
       "\"Read Me.txt\" has a space in its name\r\n"
       "\"Работа с Git.odt\" has a space in its name\r\n"},
      {"a name of 100 characters beside a long description",
       LongName + " alpha alpha alpha alpha alpha alpha alpha alpha alpha alpha\r\n",
       {LongName},
       LongName +
           " alpha alpha alpha alpha alpha \r\n             alpha alpha alpha alpha alpha\r\n",
       ""},
      {"letter case ignored: the exact spelling, else the first in byte order",
       "README.TXT Read me\r\nreadme.txt Exactly\r\nnews.TXT\r\n",
       {"ReadMe.txt", "readme.txt", "readme.TXT", "News.txt"},
       "ReadMe.txt Read me\r\nreadme.txt Exactly\r\nNews.txt\r\n",
       ""},
      {"names that cannot name a file beneath the area",
       "../outside.txt x\r\nsub/../../outside.txt\r\n/etc/passwd\r\n\\x.txt\r\nC:x.txt\r\n"
       "a/..\r\n\"\" empty\r\nok.txt\r\n",
       {"ok.txt", "outside.txt"},
       "ok.txt\r\n",
       "../outside.txt x\r\n^ invalid data\r\nsub/../../outside.txt\r\n^ invalid data\r\n"
       "/etc/passwd\r\n^ invalid data\r\n\\x.txt\r\n^ invalid data\r\nC:x.txt\r\n^ invalid data\r\n"
       "a/..\r\n^ invalid data\r\n\"\" empty\r\n^ invalid data\r\n"},
      {"lines that hold no name, and broken quotes",
       " \r\n\r\n  two\r\n\tx.txt\r\n\"open.txt x\r\n\"a.txt\"b x\r\n\"a.txt\"\tok\r\n",
       {"a.txt"},
       "a.txt ok\r\n",
       "  two\r\n^ invalid data\r\n\tx.txt\r\n^ invalid data\r\n\"open.txt x\r\n^ invalid data\r\n"
       "\"a.txt\"b x\r\n^ invalid data\r\n"},
      {"missing files, wrong kinds, reserved names",
       "Missing.Txt gone\r\nsub the directory\r\nfile.txt/x.txt\r\nfiles.bbs old\r\n"
       "./Descript.Ion\r\nsub/FILES.BBS its own\r\n",
       {"file.txt", "sub/FILES.BBS"},
       "sub/FILES.BBS its own\r\n",
       "Missing.Txt not found\r\nsub not found\r\nfile.txt/x.txt not found\r\n"},
  };
  for (const auto& Case : Cases) {
    const LongNameRun Run = RunLongNames(Case.List, Case.Files);
    EXPECT_EQ(Run.ExitCode, ExitCode::Success) << Case.Form;
    EXPECT_EQ(Run.Listing, Case.Listing) << Case.Form;
    EXPECT_EQ(Run.Errors, Case.Errors) << Case.Form;
  }
}

TEST(LongNameMode, TurnedOnByEitherWordOfTheTailAndNothingElse) {
  const std::string List = "ReadMe.txt one\ntwo.txt\n";
  for (const char* Tail : {"/LFN", "/lfn /Q", "/Q /Lfn", "--long-names", "\t--long-names "}) {
    const LongNameRun Run = RunLongNames(List, {"ReadMe.txt", "two.txt"}, {}, Tail);
    EXPECT_EQ(Run.Listing, "ReadMe.txt one\r\ntwo.txt\r\n") << Tail;
  }
  for (const char* Tail : {"/Q", "/LFNX", "--LONG-NAMES", "-lfn"}) {
    RunFixture Run;
    Run.Host.Tail = Tail;
    Run.Area.AddFile("DESCRIPT.ION", List);
    Run.Area.AddFile("README.TXT", "");
    EXPECT_EQ(Run.RunProgram(), ExitCode::Success) << Tail;
    EXPECT_EQ(Run.Area.Content("FILES.BBS"), "ReadMe.txt one\ntwo.txt\n\r\n")
        << Tail << ": the default mode, an LF alone within the line";
    EXPECT_TRUE(Run.LongNames.Asked().empty()) << Tail;
  }
}

TEST(LongNameMode, PreparesTheLookupBeforeTheListIsOpenedAndOnlyInTheMode) {
  for (const char* Tail : {"/LFN", "/Q"}) {
    RunFixture Run;
    Run.Host.Tail = Tail;
    Run.Area.AddFile("DESCRIPT.ION", "a.txt\r\n");
    Run.LongNames.AddFile("a.txt");
    std::vector<std::vector<std::string>> OpenedWhenPrepared;
    Run.LongNames.WhenPrepared = [&Run, &OpenedWhenPrepared] {
      OpenedWhenPrepared.push_back(Run.Area.Opened());
    };
    EXPECT_EQ(Run.RunProgram(), ExitCode::Success);
    const bool Mode = std::string(Tail) == "/LFN";
    EXPECT_EQ(OpenedWhenPrepared, Mode ? std::vector<std::vector<std::string>>{{}}
                                       : std::vector<std::vector<std::string>>{})
        << Tail;
  }
}

TEST(LongNameMode, ShowsTheSpeltNameAndCountsAsTheDefaultModeDoes) {
  RunFixture Run;
  Run.Host.Tail = "/LFN";
  Run.Area.AddFile("DESCRIPT.ION", "readme.TXT " + std::string(60, 'x') +
                                       " y\r\n\r\nfiles.bbs\r\n"
                                       "gone.txt\r\n\"a b\"\r\n");
  Run.LongNames.AddFile("ReadMe.txt");
  EXPECT_EQ(Run.RunProgram(), ExitCode::Success);
  EXPECT_EQ(Run.ScreenRow(6), "ReadMe.txt Validated.");
  EXPECT_EQ(Run.ScreenRow(8), "Total Records processed =  3");
  EXPECT_EQ(Run.ScreenRow(9), "Records skipped =  2");
  EXPECT_EQ(Run.ScreenRow(10), "Errors (see FILESBBS.ERR) =  2");
  EXPECT_EQ(Run.LongNames.Asked(), (std::vector<std::string>{"readme.TXT", "gone.txt"}));
}

TEST(LongNameMode, TroubleOfTheSystemStillEndsWithTheFailureScreen) {
  RunFixture Run;
  Run.Host.Tail = "/LFN";
  Run.Area.AddFile("DESCRIPT.ION", "a.txt\r\nb.txt\r\n");
  Run.LongNames.FailWith(FailureCode::TooManyFiles);
  EXPECT_EQ(Run.RunProgram(), ExitCode::ConversionFailed);
  EXPECT_EQ(Run.LongNames.Asked(), (std::vector<std::string>{"a.txt"}));
  EXPECT_EQ(Run.Area.Content("FILES.BBS"), "");
}

TEST(LongNameMode, AnOverlongLineIsStillFailureFive) {
  RunFixture Run;
  Run.Host.Tail = "/LFN";
  Run.Area.AddFile("DESCRIPT.ION", "a.txt " + std::string(32761, 'x') + "\nb.txt\n");
  Run.LongNames.AddFile("a.txt");
  Run.LongNames.AddFile("b.txt");
  EXPECT_EQ(Run.RunProgram(), ExitCode::ConversionFailed);
  EXPECT_EQ(Run.Area.Content("FILES.BBS"), "");
}

}  // namespace
}  // namespace quarnel
