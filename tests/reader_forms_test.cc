// The built program's listing for each BBS package's import (--for=NAME),
// read back by a model of that import: every file listed comes back under
// its own name with its whole description, every file the reader cannot
// take is in the error list, and nothing else makes an entry.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "testing/reader_models.h"
#include "tests/binary_fixture.h"

namespace quarnel {
namespace {

bool Has(const std::string& Text, const std::string& Part) {
  return Text.find(Part) != std::string::npos;
}

// The tables fill these fields by position, so their order matters. At most one outcome is checked
// per reader, in this order: Error, then RefusedBy, then Text; an entry with none of them set is a
// file without a description.
struct AreaFile {
  std::string ListLine;  // its line of DESCRIPT.ION
  // This spelling is also the name the reader has to give back, compared exactly: for the list
  // line "mixed.txt ..." the entry must be called "MiXeD.txt".
  std::string OnDisk;    // the file the area holds, "" for none
  std::string Text;      // the description read back
  // The readers that cannot take the file whole, each behind a space.
  std::string RefusedBy;
  // A reader decoding code page 437 reads this instead, when not empty.
  std::string Cp437Text = {};
  // When not empty, the file is in no listing and the error list holds this.
  std::string Error = {};
};

// Key is both the NAME in --for=NAME and the word looked up in AreaFile::RefusedBy; Title is how
// the program's error list spells the same reader.
struct ReaderCase {
  std::string Key;
  std::string Title;
  bool Cp437;
  // LongNames tells the model that the listing was made with /LFN. Synchronet's model takes a
  // different number for it, and the other five ignore it.
  std::function<ReadEntries(std::string_view Listing, bool LongNames)> Read;
};

const std::vector<ReaderCase> Readers = {
    {"synchronet", "Synchronet", true,
     [](std::string_view L, bool LongNames) { return ReadAsSynchronet(L, LongNames ? 65 : 13); }},
    {"enigma", "ENiGMA", true, [](std::string_view L, bool) { return ReadAsEnigma(L); }},
    {"htick", "htick", false, [](std::string_view L, bool) { return ReadAsHtick(L); }},
    {"wwiv", "WWIV", true, [](std::string_view L, bool) { return ReadAsWwiv(L); }},
    {"mystic", "Mystic", false, [](std::string_view L, bool) { return ReadAsMystic(L); }},
    {"maximus", "Maximus", true, [](std::string_view L, bool) { return ReadAsMaximus(L); }},
};

// This string and the three after it must stay above the area tables: globals of one file are
// initialised in the order they are defined, and the tables copy these values.
const std::string Long300 = [] {
  std::string Text;
  // Word * 7 % 11 runs through 0 to 10 in a mixed order, so word lengths go 1, 8, 4, 11, 7 and so
  // on, and folds meet words of many sizes. Eleven words with their blanks take 77 characters; the
  // loop stops at 292, and "last" makes 296 with no blank at the end.
  for (std::size_t Word = 0; Text.size() < 290; ++Word)
    Text += std::string(1 + Word * 7 % 11, static_cast<char>('a' + Word % 26)) + ' ';
  return Text + "last";
}();
const std::string Word60(60, 'w');
// "x " repeated puts an x at each even index, so the cut at 32763 characters ends on an x and the
// y joins it as "xy". The result is 32764 characters without a trailing blank, and 32766 as a list
// line behind "b ".
const std::string LongestLine = [] {
  std::string Text;
  while (Text.size() < 32764) Text += "x ";
  return Text.substr(0, 32763) + "y";
}();
// At 44 characters, this brings the "|" or ">>" that follows it to the place where the synchronet,
// htick and wwiv forms fold the line, which is where such a mark could be misread.
const std::string NineWords = "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii";

// An area of the program's own mode: names of 8.3, spelt in any letter case on the disk.
// WWIV opens a name in lower case, Maximus in upper case.
const std::vector<AreaFile> DosArea = {
    {"readme.txt", "readme.txt", "", " maximus"},
    {"COUNT.ZIP [00] counted as an archive", "COUNT.ZIP", "[00] counted as an archive",
     " enigma wwiv"},
    {"ONE.ZIP Word", "ONE.ZIP", "Word", " wwiv"},
    {"long.txt " + Long300, "long.txt", Long300, " maximus"},
    {"DIGIT.ARJ 3D scanner, (c) 1994 by a sysop", "DIGIT.ARJ", "3D scanner, (c) 1994 by a sysop",
     " wwiv"},
    {"sign.zip -=| Fancy |=- 12/25/94 (dated)", "sign.zip", "-=| Fancy |=- 12/25/94 (dated)",
     " maximus"},
    {"BLANK.TXT     starts after blanks", "BLANK.TXT", "starts after blanks", " wwiv"},
    {"huge.dat a " + Word60 + " end", "huge.dat", "a " + Word60 + " end", " mystic maximus"},
    {"first.txt " + Word60 + " then more", "first.txt", Word60 + " then more",
     " mystic wwiv maximus"},
    {"mixed.txt case differs on the disk", "MiXeD.txt", "case differs on the disk",
     " wwiv maximus"},
    {"$PATCH.ZIP a patch", "$PATCH.ZIP", "a patch", " synchronet wwiv"},
    {"-DASH.TXT dash first", "-DASH.TXT", "dash first", " synchronet wwiv maximus"},
    {"pipe.txt " + NineWords + " | jj -- | kk", "pipe.txt", NineWords + " | jj -- | kk",
     " maximus"},
    {"QUOTE.TXT " + NineWords + " >> quoted << text", "QUOTE.TXT", NineWords + " >> quoted << text",
     " wwiv"},
    {"GONE.ZIP not in the area", "", "", "", "", "GONE.ZIP not found"},
    // The longest line a list may hold: beside its name in any form, more
    // than the longest line the program writes.
    {"b " + LongestLine, "b", LongestLine, " synchronet enigma htick wwiv mystic maximus"},
};

// An area of the long-name mode: a UTF-8 list with long, quoted and spaced
// names, paths and descriptions of many lines.
const std::vector<AreaFile> LongNameArea = {
    {"\"Long Name.txt\" a name with a space", "Long Name.txt", "", "", "",
     "\"Long Name.txt\" has a space in its name"},
    {"a_very_long_file_name_of_forty_characters.tar.gz Source of the tools",
     "a_very_long_file_name_of_forty_characters.tar.gz", "Source of the tools",
     " enigma wwiv maximus"},
    {"docs/guide.html The guide, as one page", "docs/guide.html", "The guide, as one page",
     " synchronet enigma htick wwiv maximus"},
    {"docs\\manual.txt The manual", "docs/manual.txt", "The manual",
     " synchronet enigma htick wwiv maximus"},
    {"cafe.txt Caf\xC3\xA9 r\xC3\xA9sum\xC3\xA9 na\xC3\xAFve \xE2\x80\x93 dash", "cafe.txt",
     "Caf\xC3\xA9 r\xC3\xA9sum\xC3\xA9 na\xC3\xAFve \xE2\x80\x93 dash", " maximus",
     "Caf\x82 r\x82sum\x82 na\x8Bve ? dash"},
    {"R\xC3\xA9sum\xC3\xA9.pdf A r\xC3\xA9sum\xC3\xA9", "R\xC3\xA9sum\xC3\xA9.pdf",
     "A r\xC3\xA9sum\xC3\xA9", " synchronet enigma wwiv maximus"},
    {"multi.txt First line\\nsecond line\\n  third\x04\xC2", "multi.txt",
     "First line second line third", " maximus"},
    {"cont.txt First of three\n  second of three\n\tthird", "cont.txt",
     "First of three second of three third", " maximus"},
    {"photo.JPG A photo", "Photo.jpg", "A photo", " wwiv maximus"},
    {"\"quoted.txt\" A quoted name", "quoted.txt", "A quoted name", " maximus"},
    {"README.TXT 12/25/94 dated", "README.TXT", "12/25/94 dated", " wwiv"},
    {"UPPER.ZIP", "UPPER.ZIP", "", " wwiv"},
};

std::string ListOf(const std::vector<AreaFile>& Files, const std::string& LineEnd) {
  std::string List;
  for (const AreaFile& File : Files) List += File.ListLine + LineEnd;
  return List;
}

void Populate(const TemporaryArea& Area, const std::vector<AreaFile>& Files,
              const std::string& LineEnd) {
  Area.Write("DESCRIPT.ION", ListOf(Files, LineEnd));
  for (const AreaFile& File : Files) {
    // The list still names this file, which is how a file missing from the area is set up.
    if (File.OnDisk.empty()) continue;
    // Makes docs/ before the files in it are written. For a plain name the parent is the area
    // itself, and creating a directory that exists does nothing.
    std::filesystem::create_directories(std::filesystem::path(Area / File.OnDisk).parent_path());
    Area.Write(File.OnDisk, "content\n");
  }
}

// Checks both directions: first that each file of the area has the outcome its table row asks for,
// then that each entry the model found belongs to a file of the area.
void CheckReadBack(const ReaderCase& Reader, const std::vector<AreaFile>& Files,
                   const std::string& Listing, const std::string& Errors, bool LongNames) {
  const ReadEntries Entries = Reader.Read(Listing, LongNames);
  for (const AreaFile& File : Files) {
    SCOPED_TRACE(File.ListLine);
    const std::string& Name = File.OnDisk;
    const auto Count =
        std::count_if(Entries.begin(), Entries.end(),
                      [&Name](const ReadEntry& Entry) { return Entry.Name == Name; });
    // This has to come first, because a file missing from the disk has an empty Name, which the
    // branches below could not look up in the listing or the errors.
    if (!File.Error.empty()) {
      EXPECT_TRUE(Has(Errors, File.Error + "\r\n")) << Errors;
      EXPECT_EQ(Count, 0);
    } else if (Has(File.RefusedBy, " " + Reader.Key)) {
      EXPECT_TRUE(Has(Errors, Name + " cannot be read by " + Reader.Title + "\r\n")) << Errors;
      // Looks at the raw listing and not at Entries, since a reader that cannot take a line might
      // read it under another name. The line feed put in front lets the first line match as well,
      // and the blank or CR behind the name keeps a longer name from matching.
      EXPECT_FALSE(Has("\n" + Listing, "\n" + Name + " ") ||
                   Has("\n" + Listing, "\n" + Name + "\r"))
          << Listing;
    } else if (File.Text.empty()) {
      // A reader may pass over a line without a description, so no entry is as good as one. What
      // counts is that the name is not doubled and not reported as an error.
      EXPECT_LE(Count, 1) << Listing;
      EXPECT_FALSE(Has(Errors, Name)) << Errors;
    } else {
      // ASSERT leaves this function on a wrong count, so the find_if below never yields end() to
      // be dereferenced. The caller still goes on to the next reader.
      ASSERT_EQ(Count, 1) << Listing;
      const ReadEntry& Entry = *std::find_if(
          Entries.begin(), Entries.end(), [&Name](const ReadEntry& E) { return E.Name == Name; });
      const std::string& Text =
          Reader.Cp437 && !File.Cp437Text.empty() ? File.Cp437Text : File.Text;
      // Words are compared, not bytes, because a form may fold the text over several lines and pad
      // it with blanks.
      EXPECT_EQ(WordsOf(Entry.Text), WordsOf(Text)) << Listing;
    }
  }
  // Catches a continuation line taken for a file of its own. Files with an Error are left out of
  // the match, so the empty OnDisk of a missing file cannot excuse an entry without a name.
  for (const ReadEntry& Entry : Entries)
    EXPECT_TRUE(std::any_of(
        Files.begin(), Files.end(),
        [&Entry](const AreaFile& File) { return File.Error.empty() && File.OnDisk == Entry.Name; }))
        << "an entry of no file of the area: " << Entry.Name << '\n'
        << Listing;
}

TEST(ReaderForms, EveryReaderReadsBackEachListedFileWholeAndEveryOtherIsReported) {
  struct AreaCase {
    const char* Mode;
    const std::vector<AreaFile>* Files;
    std::string LineEnd;
    // Besides going on the command line, a non-empty list here tells CheckReadBack that the area
    // is in long-name mode.
    std::vector<std::string> Words;
  };
  const std::vector<AreaCase> Areas = {
      {"own mode", &DosArea, "\r\n", {}},
      {"long-name mode", &LongNameArea, "\n", {"/LFN"}},
  };
  for (const AreaCase& Case : Areas)
    for (const ReaderCase& Reader : Readers) {
      SCOPED_TRACE(std::string(Case.Mode) + ", --for=" + Reader.Key);
      const TemporaryArea Area;
      Populate(Area, *Case.Files, Case.LineEnd);
      std::vector<std::string> Words = Case.Words;
      Words.push_back("--for=" + Reader.Key);
      const BinaryResult Result = RunQuarnel(Area.Path(), Words);
      // Both areas hold files that end up in the error list, so this also shows that reporting a
      // file does not make the run fail.
      EXPECT_EQ(Result.ExitCode, 0);
      CheckReadBack(Reader, *Case.Files, Area.Read("FILES.BBS"), Area.Read("FILESBBS.ERR"),
                    !Case.Words.empty());
      // The en dash of the one description listed for a code page 437 reader.
      const bool Replaced = Case.Files == &LongNameArea && Reader.Cp437 && Reader.Key != "maximus";
      // The dash stands in the description of cafe.txt; its accented letters do have codes and are
      // not counted. Maximus is refused that file, so nothing is replaced for it, and htick and
      // Mystic are not code page 437 readers.
      EXPECT_EQ(
          Result.StandardError,
          Replaced ? "quarnel: characters without a code in code page 437, listed as ?: 1\n" : "");
    }
}

// Each form's layout: the readers take the text only where the form puts it.
TEST(ReaderForms, EachFormLaysOutItsLinesAsItsReaderExpects) {
  struct Case {
    std::string Word;
    std::string Listing;
  };
  // The folds differ by form. Synchronet moves "iiii" down so that no "|" of the text directly
  // follows its own "| " marker, while htick does so ahead of ">>" but lets "|" start a line. WWIV
  // puts its marker straight before the text, hence "|| jj" and "|>> quoted". A name without a
  // description is followed by one blank, two, or none.
  const std::vector<Case> Cases = {
      {"--for=synchronet",
       "pipe.txt     aaaa bbbb cccc dddd eeee ffff gggg hhhh\r\n"
       "           | iiii | jj -- | kk\r\n"
       "quote.txt    aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii\r\n"
       "           | >> quoted << text\r\n"
       "lone.txt \r\n"},
      {"--for=enigma",
       "pipe.txt                         aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii | jj -- | "
       "kk\r\n"
       "quote.txt                        aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii >> quoted << "
       "text\r\n"
       "lone.txt  \r\n"},
      {"--for=htick",
       "pipe.txt     aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii\r\n"
       "             | jj -- | kk\r\n"
       "quote.txt    aaaa bbbb cccc dddd eeee ffff gggg hhhh\r\n"
       "             iiii >> quoted << text\r\n"
       "lone.txt\r\n"},
      {"--for=wwiv",
       "pipe.txt     aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii\r\n"
       "            || jj -- | kk\r\n"
       "quote.txt    aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii\r\n"
       "            |>> quoted << text\r\n"
       "lone.txt\r\n"},
  };
  std::string List = "pipe.txt " + NineWords;
  List += " | jj -- | kk\r\nquote.txt " + NineWords;
  List += " >> quoted << text\r\nlone.txt\r\n";
  for (const Case& Each : Cases) {
    SCOPED_TRACE(Each.Word);
    const TemporaryArea Area;
    Area.Write("DESCRIPT.ION", List);
    for (const char* Name : {"pipe.txt", "quote.txt", "lone.txt"}) Area.Write(Name, "");
    EXPECT_EQ(RunQuarnel(Area.Path(), {Each.Word}).ExitCode, 0);
    // Compared byte for byte, unlike the word comparison of the read-back test, so blanks at line
    // ends count.
    EXPECT_EQ(Area.Read("FILES.BBS"), Each.Listing);
  }
}

TEST(ReaderForms, TheWordIsReadInAnyLetterCaseAndAnUnknownOrSecondReaderChangesNothing) {
  struct Case {
    std::vector<std::string> Words;
    int ExitCode;
    std::string StandardError;
  };
  // All three refusals end with this same list of names, whatever was wrong with the word.
  const std::string Names =
      "; --for takes one of synchronet, enigma, htick, wwiv, mystic, maximus\n";
  const std::vector<Case> Cases = {
      {{"--for=ENiGMA"}, 0, ""},
      {{"/for:Synchronet"}, 0, ""},
      {{"/Q", "/FOR:htick", "/LFN"}, 0, ""},
      {{"--for=renegade"}, 2, "quarnel: no reader is called \"renegade\"" + Names},
      {{"--for="}, 2, "quarnel: no reader is called \"\"" + Names},
      {{"--for=wwiv", "--for=mystic"},
       2,
       "quarnel: a listing is written for one reader at a time" + Names},
  };
  for (const Case& Each : Cases) {
    SCOPED_TRACE(Each.Words.front());
    const TemporaryArea Area;
    Area.Write("DESCRIPT.ION", "a.txt A file\r\n");
    Area.Write("a.txt", "");
    // A listing from before the run, whose text does not contain "a.txt", shows afterwards whether
    // the program wrote a new one.
    Area.Write("FILES.BBS", "old\r\n");
    const BinaryResult Result = RunQuarnel(Area.Path(), Each.Words);
    EXPECT_EQ(Result.ExitCode, Each.ExitCode);
    EXPECT_EQ(Result.StandardError, Each.StandardError);
    if (Each.ExitCode == 0) {
      EXPECT_TRUE(Has(Area.Read("FILES.BBS"), "a.txt")) << Area.Read("FILES.BBS");
      // With a reader named, the run ends without the countdown and needs no key, with or without
      // /Q.
      EXPECT_FALSE(Has(Result.StandardOutput, "Touch any key")) << Result.StandardOutput;
    } else {
      // The words are refused before any work is done: no screen output, the old listing untouched
      // and no error list begun.
      EXPECT_EQ(Result.StandardOutput, "");
      EXPECT_EQ(Area.Read("FILES.BBS"), "old\r\n");
      EXPECT_FALSE(Area.Exists("FILESBBS.ERR"));
    }
  }
}

// Read in binary so that line ends arrive unchanged. A file that cannot be opened gives an empty
// string, which then shows up as a wrong number of examples.
std::string SourceFile(const std::string& Name) {
  std::ifstream File(std::string(QUARNEL_SOURCE_DIR) + "/" + Name, std::ios::binary);
  std::ostringstream Content;
  Content << File.rdbuf();
  return Content.str();
}

struct Example {
  std::string Word;     // --for=NAME
  std::string Listing;  // FILES.BBS as the document shows it
};

// The examples of a document: a line that holds Mark followed by the word
// and then StartOfBlock, and the lines up to EndOfBlock.
std::vector<Example> ExamplesOf(const std::string& Document, const std::string& Mark,
                                const std::string& StartOfBlock, const std::string& EndOfBlock) {
  std::vector<Example> Found;
  std::istringstream Lines(Document);
  std::string Line;
  std::string Word;
  // Needed because the README opens and closes a block with the same line. It also makes a Mark
  // inside a block count as plain content.
  bool InBlock = false;
  while (std::getline(Lines, Line)) {
    if (InBlock) {
      if (Line == EndOfBlock) {
        InBlock = false;
        // Forgetting the word means that a later block without a Mark of its own is passed over.
        Word.clear();
      } else {
        Found.back().Listing += Line + "\n";
      }
    } else if (const std::size_t At = Line.find(Mark); At != std::string::npos) {
      const std::size_t From = At + Mark.size();
      // The word ends at a backquote or blank: "`quarnel --for=wwiv`" gives "--for=wwiv". With
      // neither on the line, the length is larger than what is left and substr stops at the line's
      // end, as for a Mark that closes its line in the manual.
      Word = Line.substr(From, Line.find_first_of("` ", From) - From);
    } else if (!Word.empty() && Line == StartOfBlock) {
      InBlock = true;
      // Pushed as the block opens, so Found.back() exists for each line inside it.
      Found.push_back({Word, ""});
    }
  }
  return Found;
}

// The README shows CR LF as cat -A does; the manual leaves it out.
TEST(ReaderForms, TheExamplesOfTheReadmeAndTheManualAreWhatTheProgramWrites) {
  struct Document {
    std::string Name;
    std::vector<Example> Examples;
    std::string LineEnd;
  };
  // The manual's Mark is a roff comment, which does not appear on the formatted page.
  const std::vector<Document> Documents = {
      {"README.md", ExamplesOf(SourceFile("README.md"), "`quarnel ", "```", "```"), "^M$"},
      {"man/quarnel.1.in",
       ExamplesOf(SourceFile("man/quarnel.1.in"), ".\\\" checked: quarnel ", ".EX", ".EE"), ""},
  };
  for (const Document& Each : Documents) {
    SCOPED_TRACE(Each.Name);
    std::vector<std::string> Words;
    for (const Example& Shown : Each.Examples)
      if (Shown.Word.starts_with("--for=")) Words.push_back(Shown.Word);
    // Guards the loop below, which would pass without checking anything if the Marks or block
    // lines in a document changed and no example was found.
    EXPECT_EQ(Words.size(), 4u) << "one example of each form";
    for (const Example& Shown : Each.Examples) {
      if (!Shown.Word.starts_with("--for=")) continue;
      SCOPED_TRACE(Shown.Word);
      const TemporaryArea Area;
      // The program writes its listing into the area it runs on, so each example gets a fresh copy
      // and the source tree stays as it is.
      std::filesystem::copy(std::string(QUARNEL_SOURCE_DIR) + "/examples/area", Area.Path());
      EXPECT_EQ(RunQuarnel(Area.Path(), {Shown.Word}).ExitCode, 0);
      std::string Listing = Area.Read("FILES.BBS");
      // At need not move past the replacement, because that holds no CR LF and the next search
      // from there finds the following line's. In the README "text\r\n" becomes "text^M$\n", in
      // the manual "text\n".
      for (std::size_t At = 0; (At = Listing.find("\r\n", At)) != std::string::npos;)
        Listing.replace(At, 2, Each.LineEnd + "\n");
      EXPECT_EQ(Shown.Listing, Listing);
    }
  }
}

}  // namespace
}  // namespace quarnel
