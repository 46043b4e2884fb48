// The long-name mode over a whole run: lists as today's file managers write
// them, and the FILES.BBS and FILESBBS.ERR they give.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "testing/run_fixture.h"

namespace quarnel {
namespace {

using namespace std::string_literals;

// What a run leaves behind, copied out so that it outlives the fixture.
struct LongNameRun {
  int ExitCode;
  std::string Listing;
  std::string Errors;
};

LongNameRun RunLongNames(const std::string& List, const std::vector<std::string>& Files,
                         const std::vector<std::string>& Directories = {},
                         const std::string& Tail = "/LFN /Q", bool KeepsSeparators = false) {
  RunFixture Run;
  Run.Host.Tail = Tail;
  Run.LongNames.KeepsSeparators = KeepsSeparators;
  // The list lies in the area, while the files it names are known only to the long-name lookup. A
  // listed name thus shows what the lookup gave back.
  Run.Area.AddFile("DESCRIPT.ION", List);
  for (const std::string& File : Files) Run.LongNames.AddFile(File);
  for (const std::string& Directory : Directories) Run.LongNames.AddDirectory(Directory);
  const int Code = Run.RunProgram();
  return {Code, Run.Area.Content("FILES.BBS"), Run.Area.Content("FILESBBS.ERR")};
}

// Long enough to widen its own first line: the limit there is the larger of 45 and the name's
// width plus 33, here 133. The name and five words take 131 characters, and a sixth would pass the
// limit.
const std::string LongName = std::string(96, 'n') + ".txt";  // 100 characters

TEST(LongNameMode, ListsEachFormOfTodaysLists) {
  // In the description of many lines, escapes are read in pairs from the left: of three
  // backslashes and an n, the first two give one backslash and the rest breaks the line. Lines
  // left empty vanish, but the blanks before "indented" stay. Among the paths,
  // "./docs//../Docs/a/b.txt" loses its dot and its empty part, and ".." takes back "docs". In the
  // letter case form, README.TXT has no exact match, so ReadMe.txt wins, as R sorts before r. A
  // reserved name is passed over without an error, but sub/FILES.BBS is listed, as only a name of
  // one part can be reserved.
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
      {"paths, parts spelt as their directories spell them, joined by /",
       "docs\\guide.HTML The guide\r\nDocs/Guide.html Again\r\n./docs//../Docs/a/b.txt B\r\n",
       {"Docs/Guide.html", "Docs/a/b.txt"},
       "Docs/Guide.html The guide\r\nDocs/Guide.html Again\r\nDocs/a/b.txt B\r\n",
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
    // Lines that cannot be used are logged and passed over, so even a list with nothing but such
    // lines would not be a failed run. An invalid line is logged whole with a remark beneath it, a
    // missing file by its name alone.
    EXPECT_EQ(Run.ExitCode, ExitCode::Success) << Case.Form;
    EXPECT_EQ(Run.Listing, Case.Listing) << Case.Form;
    EXPECT_EQ(Run.Errors, Case.Errors) << Case.Form;
  }
}

// Takes a piece of text rather than one char, since the characters repeated here can be several
// bytes long.
std::string Times(int Count, std::string_view Piece) {
  std::string Text;
  for (int Each = 0; Each < Count; ++Each) Text += Piece;
  return Text;
}

// The indent is not part of the 45 columns that a continuation line may fill.
const std::string Indent(13, ' ');

TEST(LongNameMode, WrapsAUtf8ListByColumns) {
  // The Greek name is 13 columns wide, so its first line may take 13 + 33 = 46, and the text up to
  // the break fills just that; at 45 the last word would have moved down. Of the wide characters,
  // 22 take 44 columns and one more would need 46, so 60 of them fall into 22, 22 and 16. After 43
  // x's a wide character ends at column 45 and stays; after 44 it would end at 46 and moves on.
  // The 44 accented letters and their space are 133 bytes but only 45 columns.
  const struct {
    const char* Form;
    std::string Name;
    std::string Description;
    std::string Listing;
  } Cases[] = {
      {"Cyrillic: a word longer than a line broken between letters", "b.txt",
       "Оченьдлинноесловобезпробеловкотороенепомещаетсявстрокуникак и ещё",
       "b.txt \r\n" + Indent + "Оченьдлинноесловобезпробеловкотороенепомещает\r\n" + Indent +
           "сявстрокуникак и ещё\r\n"},
      {"Greek beside a long name: max(45, name + 33) in columns", "греческий.txt",
       "Η γρήγορη καφέ αλεπού πηδά πάνω από το τεμπέλικο σκυλί",
       "греческий.txt Η γρήγορη καφέ αλεπού πηδά πάνω \r\n" + Indent +
           "από το τεμπέλικο σκυλί\r\n"},
      {"CJK: two columns each", "cjk.txt", "日本語の説明文はとても長いので二行に分かれます 次の行",
       "cjk.txt \r\n" + Indent + "日本語の説明文はとても長いので二行に分かれま\r\n" + Indent +
           "す 次の行\r\n"},
      {"combining accents take no column", "accents.txt", Times(44, "e\u0301") + " fin",
       "accents.txt \r\n" + Indent + Times(44, "e\u0301") + " \r\n" + Indent + "fin\r\n"},
      {"a mark stays with the character at the limit", "mark.txt", Times(44, "e") + "e\u0301x tail",
       "mark.txt \r\n" + Indent + Times(44, "e") + "e\u0301\r\n" + Indent + "x tail\r\n"},
      {"format characters take no column", "zw.txt", Times(37, "a\u200B") + " end",
       "zw.txt " + Times(37, "a\u200B") + " \r\n" + Indent + "end\r\n"},
      {"emoji", "emoji.txt", "Party " + Times(20, "🎉") + " done",
       "emoji.txt Party \r\n" + Indent + Times(20, "🎉") + " done\r\n"},
      {"a word of 60 wide characters", "w.txt", Times(60, "漢") + " end",
       "w.txt \r\n" + Indent + Times(22, "漢") + "\r\n" + Indent + Times(22, "漢") + "\r\n" +
           Indent + Times(16, "漢") + " end\r\n"},
      {"a 4-byte character ending at the limit", "four.txt", Times(43, "x") + "𠀀zz tail",
       "four.txt \r\n" + Indent + Times(43, "x") + "𠀀\r\n" + Indent + "zz tail\r\n"},
      {"a 4-byte character across the limit", "four.txt", Times(44, "x") + "𠀀zz tail",
       "four.txt \r\n" + Indent + Times(44, "x") + "\r\n" + Indent + "𠀀zz tail\r\n"},
  };
  for (const auto& Case : Cases) {
    // The code page named in the second tail must change nothing, as the list is UTF-8.
    for (const char* Tail : {"/LFN /Q", "/LFN /Q --code-page=866"}) {
      RunFixture Run;
      Run.Host.Tail = Tail;
      Run.Area.AddFile("DESCRIPT.ION", Case.Name + " " + Case.Description + "\r\n");
      Run.LongNames.AddFile(Case.Name);
      EXPECT_EQ(Run.RunProgram(), ExitCode::Success) << Case.Form;
      EXPECT_EQ(Run.Area.Content("FILES.BBS"), Case.Listing) << Case.Form << ", " << Tail;
      // CodingIs asks the lookup to decode names only for a list that is not UTF-8.
      EXPECT_TRUE(Run.LongNames.DecodingAsked.empty()) << Case.Form << ", " << Tail;
    }
  }
}

TEST(LongNameMode, ReadsNamesInACodePageOnlyWhenTheListIsNotUtf8) {
  // In CP866, "итоги.tht"; "\xD0\xBE" is "о" in UTF-8 but two letters here.
  const std::string Cp866List = "\xA8\xE2\xAE\xA3\xA8.tht " + Times(30, "\xD0\xBE") + " x\r\n";
  // The same text in UTF-8. Its 10 + 30 + 2 = 42 columns stay on one line, though they are 77
  // bytes.
  const std::string Utf8List = "итоги.tht " + Times(30, "о") + " x\r\n";
  // In a code page each byte is a column, so the break after 45 bytes falls inside the 23rd pair:
  // D0 ends one line and BE begins the next. A page of 0 in DecodingAsked leaves the guess to the
  // lookup, and an empty list means that it was never asked to decode. An empty Listing leaves the
  // output unchecked.
  const struct {
    const char* Form;
    std::string List;
    const char* Tail;
    std::vector<unsigned> DecodingAsked;
    std::string Listing;   // the file is there as the list spells it
    int ListOpenings = 2;  // the list is read once more for its coding
  } Cases[] = {
      {"a code page guessed, a byte a column",
       Cp866List,
       "/LFN",
       {0},
       "\xA8\xE2\xAE\xA3\xA8.tht \r\n" + Indent + Times(22, "\xD0\xBE") + "\xD0\r\n" + Indent +
           "\xBE" + Times(7, "\xD0\xBE") + " x\r\n"},
      {"--code-page", Cp866List, "/LFN --code-page=866", {866}, ""},
      {"/CP: in any letter case, the last word counting",
       Cp866List,
       "/LFN --code-page=437 /cp:1251",
       {1251},
       ""},
      {"a UTF-8 list whatever is named",
       Utf8List,
       "/LFN /CP:866",
       {},
       "итоги.tht " + Times(30, "о") + " x\r\n"},
      {"an ASCII list is never read again", "a.tht x\r\n", "/LFN --code-page=866", {}, "", 1},
  };
  for (const auto& Case : Cases) {
    RunFixture Run;
    Run.Host.Tail = Case.Tail;
    Run.Area.AddFile("DESCRIPT.ION", Case.List);
    // The name in the list's own bytes, so that the lookup finds it under exactly that spelling.
    const std::string Name = Case.List.substr(0, Case.List.find(' '));
    Run.LongNames.AddFile(Name);
    EXPECT_EQ(Run.RunProgram(), ExitCode::Success) << Case.Form;
    EXPECT_EQ(Run.LongNames.DecodingAsked, Case.DecodingAsked) << Case.Form;
    if (!Case.Listing.empty()) {
      EXPECT_EQ(Run.Area.Content("FILES.BBS"), Case.Listing) << Case.Form;
    }
    // Counts how often the list was opened. A high byte costs a second reading to learn the
    // coding; a list of ASCII is opened once.
    const int OpeningsOfTheList = static_cast<int>(std::count(
        Run.Area.Opened().begin(), Run.Area.Opened().end(), std::string("DESCRIPT.ION")));
    EXPECT_EQ(OpeningsOfTheList, Case.ListOpenings) << Case.Form;
  }
}

TEST(LongNameMode, SaysOnceWhichCodePageWasGuessed) {
  RunFixture Run;
  Run.Host.Tail = "/LFN";
  // Only the second name has a high byte, so a.txt is read before the coding matters.
  Run.Area.AddFile("DESCRIPT.ION", "a.txt\r\n\xA8.txt\r\nb.txt\r\n");
  for (const char* Name : {"a.txt", "\xA8.txt", "b.txt"}) Run.LongNames.AddFile(Name);
  Run.LongNames.Guessed = 866;
  Run.LongNames.GuessedAfter = 2;
  EXPECT_EQ(Run.RunProgram(), ExitCode::Success);
  EXPECT_EQ(Run.ScreenRow(6), "a.txt Validated.");
  // The notice stands ahead of the row for the first name that needed the code page. The row for
  // b.txt follows with no second notice, as CodePageToTell returns the guess a single time.
  EXPECT_EQ(Run.ScreenRow(7), "Names read in code page 866.");
  EXPECT_EQ(Run.ScreenRow(8), "\xA8.txt Validated.");
  EXPECT_EQ(Run.ScreenRow(9), "b.txt Validated.");
}

// One list with the listing and the error log it must give. The tail is not part of it, because
// all cases of one call share theirs.
struct ListedCase {
  const char* Form;
  std::string List;
  std::string Listing;
  std::string Errors;
};

// Each case run with a.txt and b.txt in the area.
void CheckListed(const std::vector<ListedCase>& Cases, const std::string& Tail) {
  // Each case is a run of its own, so an entry left open by one list cannot take in the first line
  // of the next.
  for (const ListedCase& Case : Cases) {
    const LongNameRun Run = RunLongNames(Case.List, {"a.txt", "b.txt"}, {}, Tail);
    EXPECT_EQ(Run.ExitCode, ExitCode::Success) << Case.Form;
    EXPECT_EQ(Run.Listing, Case.Listing) << Case.Form;
    EXPECT_EQ(Run.Errors, Case.Errors) << Case.Form;
  }
}

TEST(LongNameMode, ContinuesADescriptionOnLinesThatBeginWithBlanks) {
  // A line of blanks adds no text but keeps the entry open, so "fourth" still belongs to it. An
  // empty line ends the entry, and the blank that begins "   after" then makes that line invalid.
  // A continuation loses its own leading blanks. The same error follows where no described entry
  // is open: at the start of the list, or after a name that is alone, invalid, missing or
  // reserved. In the wrapped case nine times "word " fill all 45 columns, so "end" moves down.
  CheckListed(
      {
          {"after a described entry, until an empty line",
           "a.txt First\r\n   second line  \r\n\tthird\r\n \t \r\n   fourth\r\n\r\n   after\r\n",
           "a.txt First\r\n" + Indent + "second line\r\n" + Indent + "third\r\n" + Indent +
               "fourth\r\n",
           "   after\r\n^ invalid data\r\n"},
          {"a long continuation wrapped at 45", "a.txt First\r\n  " + Times(9, "word ") + "end\r\n",
           "a.txt First\r\n" + Indent + Times(9, "word ") + "\r\n" + Indent + "end\r\n", ""},
          {"after a description of many lines", "a.txt one\\ntwo\x04\xC2\r\n  three\r\n",
           "a.txt one\r\n" + Indent + "two\r\n" + Indent + "three\r\n", ""},
          {"after a name alone", "a.txt\r\n  more\r\n", "a.txt\r\n",
           "  more\r\n^ invalid data\r\n"},
          {"after an invalid line", "\"a.txt x\r\n  more\r\n", "",
           "\"a.txt x\r\n^ invalid data\r\n  more\r\n^ invalid data\r\n"},
          {"as the first line", "  more\r\na.txt x\r\n", "a.txt x\r\n",
           "  more\r\n^ invalid data\r\n"},
          {"after a name not found", "gone.txt x\r\n  more\r\n", "",
           "gone.txt not found\r\n  more\r\n^ invalid data\r\n"},
          {"after a reserved name", "files.bbs x\r\n  more\r\n", "",
           "  more\r\n^ invalid data\r\n"},
      },
      "/LFN /Q");
}

// A reader's form joins the lines of a description, the continued ones too:
// its entry is listed once the line after them has been read.
TEST(LongNameMode, ContinuesADescriptionForAReaderBeforeItsEntryIsListed) {
  // Fills up the five characters of a.txt or b.txt to 13, so that the description begins in column
  // 14.
  const std::string Column14 = std::string(8, ' ');
  // The pieces are joined by single spaces into one description. The cases differ in what closes
  // the waiting entry: an empty line, another entry, the end of a list whose last line has no line
  // end, or a name that is not found. None of these may lose it. A name alone is written without
  // the filling spaces, and takes no continuation here either.
  CheckListed(
      {
          {"until an empty line",
           "a.txt First\r\n   second line  \r\n\tthird\r\n \t \r\n   fourth\r\n\r\n   after\r\n",
           "a.txt" + Column14 + "First second line third fourth\r\n",
           "   after\r\n^ invalid data\r\n"},
          {"up to the next entry", "a.txt one\r\n  two\r\nb.txt three\r\n",
           "a.txt" + Column14 + "one two\r\nb.txt" + Column14 + "three\r\n", ""},
          {"at the end of the list", "b.txt one\r\na.txt two\r\n  three",
           "b.txt" + Column14 + "one\r\na.txt" + Column14 + "two three\r\n", ""},
          {"up to a name not found", "a.txt one\r\n  two\r\ngone.txt x\r\n",
           "a.txt" + Column14 + "one two\r\n", "gone.txt not found\r\n"},
          {"after a name alone", "a.txt\r\n  more\r\nb.txt x\r\n",
           "a.txt\r\nb.txt" + Column14 + "x\r\n", "  more\r\n^ invalid data\r\n"},
      },
      "/LFN /Q --for=htick");
}

TEST(LongNameMode, KeepsTheListsSeparatorsOnlyWhereTheLookupDoes) {
  // The second path mixes both separators, which shows that each is kept in its own place and not
  // replaced by one chosen for the whole name.
  const std::string List = "docs\\guide.HTML The guide\r\ndocs/a\\b.txt\r\n";
  const std::vector<std::string> Files = {"Docs/Guide.html", "Docs/a/b.txt"};
  // Keeping the separators does not keep the spelling: the parts still come out as the directories
  // spell them.
  EXPECT_EQ(RunLongNames(List, Files, {}, "/LFN /Q", true).Listing,
            "Docs\\Guide.html The guide\r\nDocs/a\\b.txt\r\n");
  EXPECT_EQ(RunLongNames(List, Files, {}, "/LFN /Q", false).Listing,
            "Docs/Guide.html The guide\r\nDocs/a/b.txt\r\n");
}

TEST(LongNameMode, TurnedOnByEitherWordOfTheTailAndNothingElse) {
  // The LF line ends tell the modes apart: the long-name mode ends a line at an LF alone, the
  // default mode does not.
  const std::string List = "ReadMe.txt one\ntwo.txt\n";
  // The slash word counts in any letter case and in any place, and blanks around a word do no
  // harm.
  for (const char* Tail : {"/LFN", "/lfn /Q", "/Q /Lfn", "--long-names", "\t--long-names "}) {
    const LongNameRun Run = RunLongNames(List, {"ReadMe.txt", "two.txt"}, {}, Tail);
    EXPECT_EQ(Run.Listing, "ReadMe.txt one\r\ntwo.txt\r\n") << Tail;
  }
  // A longer word, the double-dash word in capitals and a single dash all leave the mode off.
  for (const char* Tail : {"/Q", "/LFNX", "--LONG-NAMES", "-lfn"}) {
    RunFixture Run;
    Run.Host.Tail = Tail;
    Run.Area.AddFile("DESCRIPT.ION", List);
    // The default mode finds its files in the area and not through the long-name lookup, so
    // README.TXT is put there.
    Run.Area.AddFile("README.TXT", "");
    EXPECT_EQ(Run.RunProgram(), ExitCode::Success) << Tail;
    // The whole list is one line to the default mode: the entry for ReadMe.txt with both LFs
    // inside it, and the CR LF of the listing after them.
    EXPECT_EQ(Run.Area.Content("FILES.BBS"), "ReadMe.txt one\ntwo.txt\n\r\n")
        << Tail << ": the default mode, an LF alone within the line";
    // The lookup must not be asked for a single name while the mode is off.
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
    // Notes, at the moment the lookup is prepared, which files had been opened by then.
    Run.LongNames.WhenPrepared = [&Run, &OpenedWhenPrepared] {
      OpenedWhenPrepared.push_back(Run.Area.Opened());
    };
    EXPECT_EQ(Run.RunProgram(), ExitCode::Success);
    const bool Mode = std::string(Tail) == "/LFN";
    // In the mode there is exactly one note and it is empty: the lookup was prepared once, before
    // the first opening. Without the mode there is no note at all.
    EXPECT_EQ(OpenedWhenPrepared, Mode ? std::vector<std::vector<std::string>>{{}}
                                       : std::vector<std::vector<std::string>>{})
        << Tail;
  }
}

TEST(LongNameMode, ShowsTheSpeltNameAndCountsAsTheDefaultModeDoes) {
  RunFixture Run;
  Run.Host.Tail = "/LFN";
  // Five lines, one for each outcome: a file that is found, an empty line, a reserved name, a
  // missing file and a quoted name with a space. The long description makes the first entry wrap.
  Run.Area.AddFile("DESCRIPT.ION", "readme.TXT " + std::string(60, 'x') +
                                       " y\r\n\r\nfiles.bbs\r\n"
                                       "gone.txt\r\n\"a b\"\r\n");
  Run.LongNames.AddFile("ReadMe.txt");
  EXPECT_EQ(Run.RunProgram(), ExitCode::Success);
  // The screen shows the spelling of the directory, not the readme.TXT of the list.
  EXPECT_EQ(Run.ScreenRow(6), "ReadMe.txt Validated.");
  EXPECT_EQ(Run.ScreenRow(8), "Total Records processed =  3");
  // The empty line and files.bbs are the two skipped; neither counts as an error.
  EXPECT_EQ(Run.ScreenRow(9), "Records skipped =  2");
  // These are gone.txt, which is missing, and "a b", which has a space in its name.
  EXPECT_EQ(Run.ScreenRow(10), "Errors (see FILESBBS.ERR) =  2");
  // The lookup gets the names as the list spells them. The reserved name and the one with a space
  // are turned away before it is asked.
  EXPECT_EQ(Run.LongNames.Asked(), (std::vector<std::string>{"readme.TXT", "gone.txt"}));
}

TEST(LongNameMode, TroubleOfTheSystemStillEndsWithTheFailureScreen) {
  RunFixture Run;
  Run.Host.Tail = "/LFN";
  Run.Area.AddFile("DESCRIPT.ION", "a.txt\r\nb.txt\r\n");
  // Makes the lookup itself fail, which is not the same as a file that is not there: a missing
  // file is logged and the run goes on.
  Run.LongNames.FailWith(FailureCode::TooManyFiles);
  EXPECT_EQ(Run.RunProgram(), ExitCode::ConversionFailed);
  // The run ends at the first name, so b.txt is never looked up.
  EXPECT_EQ(Run.LongNames.Asked(), (std::vector<std::string>{"a.txt"}));
  EXPECT_EQ(Run.Area.Content("FILES.BBS"), "");
}

TEST(LongNameMode, AnOverlongLineIsStillFailureFive) {
  RunFixture Run;
  Run.Host.Tail = "/LFN";
  // The name, its space and the x's make 6 + 32,761 = 32,767 characters before the LF. Both files
  // exist, so only the length of the line can stop the run.
  Run.Area.AddFile("DESCRIPT.ION", "a.txt " + std::string(32761, 'x') + "\nb.txt\n");
  Run.LongNames.AddFile("a.txt");
  Run.LongNames.AddFile("b.txt");
  EXPECT_EQ(Run.RunProgram(), ExitCode::ConversionFailed);
  // Neither the long entry nor the good one after it is listed.
  EXPECT_EQ(Run.Area.Content("FILES.BBS"), "");
}

}  // namespace
}  // namespace quarnel
