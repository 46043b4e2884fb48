/*
 * Drives a DosFileView over a WindowsFileHost on a real host folder and compares failure codes,
 * contents and listing counts with the expected DOS behaviour. Host files that a test needs are
 * made before its view is built, because a view lists a directory once and does not see later
 * arrivals. Results are read back both through the view, with ReadDos, and past it, with ReadHost,
 * so that a wrong spelling or target shows. The WineLinkTest cases add symbolic links and names
 * that differ only in case.
 */
#include "system/windows/file_host_windows.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "system/dos/dos_file_view.h"
#include "system/failure.h"
#include "testing/failure_of_fixture.h"
#include "testing/fake_interrupts.h"
#include "testing/windows/host_file_fixture.h"
#include "testing/windows/host_folder_fixture.h"
#include "testing/windows/wine_host_fixture.h"

namespace quarnel {
namespace {

// Stops at the first Read that returns 0. The buffer bounds one read and not the content, and
// appending by count keeps zero bytes.
std::string ReadAll(InputFile& File) {
  std::string Content;
  char Buffer[4096];
  while (std::size_t Got = File.Read(Buffer, sizeof Buffer)) Content.append(Buffer, Got);
  return Content;
}

// A host folder of its own for each test, with a sibling outside it.
class WindowsFileSystemTest : public HostFolderTest {
 protected:
  WindowsFileSystemTest() : HostFolderTest(L"view") {}
  void SetUp() override {
    HostFolderTest::SetUp();
    // An ASSERT in the base SetUp returns from that function only, so without this check the
    // sibling would be made beside a root that may not exist.
    if (HasFatalFailure()) return;
    // The sibling's path begins with the whole text of Root_, so a check for "inside" that
    // compared prefixes without a separator would wrongly accept it.
    Outside_ = Root_ + L"-outside";
    ASSERT_TRUE(CreateDirectoryW(Outside_.c_str(), nullptr));
  }
  void TearDown() override {
    // TearDown runs even after a failed or skipped SetUp; Outside_ is then still empty and there
    // is no sibling to remove.
    if (!Outside_.empty()) RemoveHostTree(Outside_);
    HostFolderTest::TearDown();
  }

  // For names that must open: a refusal is raised by OpenForReading before anything is read.
  static std::string ReadDos(FileSystem& Files, std::string_view Name) {
    std::unique_ptr<InputFile> File = Files.OpenForReading(Name);
    std::string Content = ReadAll(*File);
    File->Close();
    return Content;
  }

  std::wstring Outside_;
  // Being a fixture member, it outlives the views, which are locals of the test bodies.
  FakeInterrupts Breaks_;
};

// A DOS name and the failure it should give; nullopt means that it opens.
struct Case {
  std::string_view Name;
  std::optional<FailureCode> Expected;
};

// Opening for reading and probing, which keeps no file, have one outcome.
void ExpectOutcomes(FileSystem& Files, const std::vector<Case>& Cases) {
  // EXPECT rather than ASSERT lets the remaining names run after a mismatch, and the streamed name
  // tells which one failed.
  for (const Case& Each : Cases) {
    EXPECT_EQ(FailureOf([&] { Files.OpenForReading(Each.Name)->Close(); }), Each.Expected)
        << Each.Name;
    EXPECT_EQ(ProbeOutcome(Files, Each.Name), Each.Expected) << Each.Name;
  }
}

// PathNotFound is for a folder on the way that is missing or is really a file (README.TXT\X),
// FileNotFound for a missing last part. LONGFILENAME.TXT is refused for its twelve-letter base
// before any match with the host file counts, while LONGFILE.NAM is well formed but names nothing.
TEST_F(WindowsFileSystemTest, OutcomesOfOpeningForReading) {
  WriteHost(L"README.TXT", "x");
  ASSERT_TRUE(CreateDirectoryW(HostPath(L"sub").c_str(), nullptr));
  WriteHost(L"sub\\Inner.txt", "inner");
  WriteHost(L"longfilename.txt", "unreachable");
  DosFileView Files(std::make_unique<WindowsFileHost>(Area()), Breaks_);
  ExpectOutcomes(Files, {
                            {"README.TXT", std::nullopt},
                            {"readme.txt", std::nullopt},
                            {"SUB\\INNER.TXT", std::nullopt},
                            {"/sub/inner.txt", std::nullopt},
                            {"KYBD:", std::nullopt},
                            {"SUB", FailureCode::PathFileAccessError},
                            {"\\", FailureCode::PathFileAccessError},
                            {"MISSING.TXT", FailureCode::FileNotFound},
                            {"SUB\\MISSING", FailureCode::FileNotFound},
                            {"LONGFILE.NAM", FailureCode::FileNotFound},
                            {"NODIR\\X.TXT", FailureCode::PathNotFound},
                            {"README.TXT\\X", FailureCode::PathNotFound},
                            {"LONGFILENAME.TXT", FailureCode::BadFileName},
                            {"*.TXT", FailureCode::BadFileName},
                            {"D:README.TXT", FailureCode::DeviceUnavailable},
                            {"..\\README.TXT", FailureCode::BadFileName},
                            {"SCRN:", FailureCode::BadFileMode},
                            {"lpt1:", FailureCode::BadFileMode},
                            {"PIPE:", FailureCode::FeatureRemoved},
                            {"COM1:", FailureCode::DeviceUnavailable},
                            // Windows' own devices are names like any other.
                            {"CON", FailureCode::FileNotFound},
                            {"NUL.TXT", FailureCode::FileNotFound},
                            {"CONIN$", FailureCode::FileNotFound},
                        });
  EXPECT_EQ(Files.LastDeviceError().Code, 0);
  // One listing each for the area and sub, however often their names are looked up, misses
  // included.
  EXPECT_EQ(Files.DirectoryReads(), 2);
}

TEST_F(WindowsFileSystemTest, WindowsDeviceNamesAreOrdinaryFiles) {
  const std::vector<std::wstring> Devices = {L"CON",    L"nul.txt", L"AUX",  L"PRN.DAT",
                                             L"COM1",   L"com9.x",  L"LPT1", L"LPT9.TXT",
                                             L"CONIN$", L"CONOUT$"};
  // Each file holds its own name, so reading a real device or the wrong file gives different text.
  for (const std::wstring& Name : Devices) WriteHost(Name, "file " + Utf8Of(Name));
  DosFileView Files(std::make_unique<WindowsFileHost>(Area()), Breaks_);
  for (const std::wstring& Name : Devices)
    EXPECT_EQ(ReadDos(Files, Utf8Of(Name)), "file " + Utf8Of(Name)) << Utf8Of(Name);
  // These names have no file yet, so this covers creation as well. If LPT2 reached the printer
  // port, nothing would appear in the folder.
  for (std::string_view Name : {"LPT2", "AUX.TXT", "CONOUT$.X"}) {
    std::unique_ptr<OutputFile> File = Files.OpenForWriting(Name);
    File->Write("written");
    File->Close();
  }
  EXPECT_EQ(ReadHost(L"LPT2"), "written");
  EXPECT_EQ(ReadHost(L"AUX.TXT"), "written");
  EXPECT_EQ(ReadHost(L"CONOUT$.X"), "written");
}

TEST_F(WindowsFileSystemTest, Utf16HostNamesAreCodePage437Names) {
  WriteHost(L"Caf\u00e9.txt", "cafe");        // é is 130
  WriteHost(L"\u00c9T\u00c9.DOC", "summer");  // É is 144
  WriteHost(L"\u65e5\u672c.TXT", "no code");  // no code page 437 glyph
  WriteHost(L"\u03a9.TXT", "omega");          // Ω is 234
  DosFileView Files(std::make_unique<WindowsFileHost>(Area()), Breaks_);
  // The escapes are code page 437 bytes: 0x82 is 130, 0x90 is 144 and 0xEA is 234. ASCII letters
  // around them match in either case, so CAF and caf reach the same file.
  EXPECT_EQ(ReadDos(Files, "CAF\x82.TXT"), "cafe");
  EXPECT_EQ(ReadDos(Files, "caf\x82.txt"), "cafe");
  EXPECT_EQ(ReadDos(Files, "\x90T\x90.DOC"), "summer");
  EXPECT_EQ(ReadDos(Files, "\xEA.TXT"), "omega");
  // Letters above 127 keep their case, as on POSIX: é is not É.
  EXPECT_EQ(FailureOf([&] { Files.OpenForReading("CAF\x90.TXT"); }), FailureCode::FileNotFound);
  // A host name without code page 437 bytes has no DOS name at all; a question mark does not stand
  // in for the lost letters but is refused, as the asterisk is.
  EXPECT_EQ(FailureOf([&] { Files.OpenForReading("?.TXT"); }), FailureCode::BadFileName);
  // The new host name comes from the DOS bytes: caf is raised to CAF and 0x82 becomes é. Closing
  // without a write still leaves an empty file.
  std::unique_ptr<OutputFile> File = Files.OpenForWriting("caf\x82.bbs");
  File->Close();
  EXPECT_EQ(ReadHost(L"CAF\u00e9.BBS"), "");
}

TEST_F(WindowsFileSystemTest, EightThreeAliasesOpenNothing) {
  WriteHost(L"longfilename.txt", "long");
  wchar_t Short[MAX_PATH];
  // The returned length leaves out the terminating null, and 0 means failure.
  const DWORD Size = GetShortPathNameW(HostPath(L"longfilename.txt").c_str(), Short, MAX_PATH);
  if (Size == 0) GTEST_SKIP() << "no 8.3 names on this volume";
  std::wstring Alias(Short, Size);
  Alias = Alias.substr(Alias.rfind(L'\\') + 1);
  // Proves that the host itself accepts the alias, so the refusal below comes from the view's
  // matching against listed names and not from a missing alias.
  ASSERT_TRUE(ReadHost(Alias)) << "the host opens " << Utf8Of(Alias);
  DosFileView Files(std::make_unique<WindowsFileHost>(Area()), Breaks_);
  EXPECT_EQ(FailureOf([&] { Files.OpenForReading(Utf8Of(Alias)); }), FailureCode::FileNotFound)
      << Utf8Of(Alias);
}

TEST_F(WindowsFileSystemTest, ReadOnlyFileOrDirectoryIsRefusedForWriting) {
  WriteHost(L"FILES.BBS", "old listing");
  ASSERT_TRUE(SetFileAttributesW(HostPath(L"FILES.BBS").c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(CreateDirectoryW(HostPath(L"filesbbs.err").c_str(), nullptr));
  DosFileView Files(std::make_unique<WindowsFileHost>(Area()), Breaks_);
  EXPECT_EQ(FailureOf([&] { Files.OpenForWriting("FILES.BBS"); }),
            FailureCode::PathFileAccessError);
  // DeleteFileW refuses a read-only file, so the attribute is dropped as soon as the refusal has
  // been seen.
  SetFileAttributesW(HostPath(L"FILES.BBS").c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadHost(L"FILES.BBS"), "old listing");
  // Here the name belongs to a folder, found although its host spelling is lower case.
  EXPECT_EQ(FailureOf([&] { Files.OpenForWriting("FILESBBS.ERR"); }),
            FailureCode::PathFileAccessError);
  EXPECT_EQ(FailureOf([&] { Files.OpenForWriting("NODIR\\FILES.BBS"); }),
            FailureCode::PathNotFound);
  // KYBD: opens for reading, so the mode is at fault here and not the name.
  EXPECT_EQ(FailureOf([&] { Files.OpenForWriting("KYBD:"); }), FailureCode::BadFileMode);
}

TEST_F(WindowsFileSystemTest, OutputIsReplacedOrCreatedUpperCaseAndBuffered) {
  WriteHost(L"files.bbs", "an old and longer listing");
  DosFileView Files(std::make_unique<WindowsFileHost>(Area()), Breaks_);
  std::unique_ptr<OutputFile> Listing = Files.OpenForWriting("FILES.BBS");
  EXPECT_EQ(ReadHost(L"files.bbs"), "an old and longer listing");  // Kept until complete.
  std::unique_ptr<OutputFile> Errors = Files.OpenForWriting("filesbbs.err");
  const std::string Line(1000, 'x');
  // WriteLine adds two bytes, so a line takes 1002. 65 lines make 65130 bytes and 66 make 66132,
  // the first count to pass 65536.
  for (int Count = 0; Count < 66; ++Count) Errors->WriteLine("", Line);
  EXPECT_FALSE(ReadHost(L"FILESBBS.ERR"));  // One buffer written out, to the new file.
  // Four spellings of the one open output: files.bbsx loses the fourth letter of its extension,
  // and the current folder and drive C: both lead back to the area.
  for (std::string_view Name : {"FILES.BBS", ".\\FILES.BBS", "files.bbsx", "C:/FILES.BBS"})
    EXPECT_EQ(FailureOf([&] { Files.OpenForReading(Name); }), FailureCode::FileAlreadyOpen) << Name;
  Listing->Write("new");
  Listing->Close();
  Errors->Close();
  // A replaced file keeps its host spelling while a new one gets upper case. Comparing the whole
  // list also shows that no working file is left behind.
  EXPECT_EQ(HostNames(), (std::vector<std::wstring>{L"FILESBBS.ERR", L"files.bbs"}));
  EXPECT_EQ(ReadHost(L"files.bbs"), "new");
  EXPECT_EQ(ReadHost(L"FILESBBS.ERR")->size(), 66u * 1002u);
  // Compares the whole value, not one bit, so any further attribute, such as hidden or temporary,
  // would fail.
  EXPECT_EQ(GetFileAttributesW(HostPath(L"FILESBBS.ERR").c_str()), DWORD{FILE_ATTRIBUTE_ARCHIVE});
  EXPECT_EQ(ReadDos(Files, "FILESBBS.ERR").size(), 66u * 1002u);  // Known without a new listing.
  EXPECT_EQ(Files.DirectoryReads(), 1);
}

TEST_F(WindowsFileSystemTest, NothingAsksForASharingRestriction) {
  WriteHost(L"DESCRIPT.ION", "list");
  WriteHost(L"FILES.BBS", "old");
  DosFileView Files(std::make_unique<WindowsFileHost>(Area()), Breaks_);
  std::unique_ptr<InputFile> Input = Files.OpenForReading("DESCRIPT.ION");
  std::unique_ptr<OutputFile> Output = Files.OpenForWriting("FILES.BBS");
  // Others may read, write, rename and delete while the program has them open.
  EXPECT_EQ(ReadHost(L"DESCRIPT.ION"), "list");
  // Share mode 7 is read, write and delete together (1 + 2 + 4). Windows checks the access asked
  // for here against the share modes of handles already open, so this fails if one of them
  // withholds reading, writing or deleting.
  HANDLE Other = CreateFileW(HostPath(L"FILES.BBS").c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                             7, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(Other, INVALID_HANDLE_VALUE);
  CloseHandle(Other);
  // The handle below shares nothing, so it can be had only once the program's own handle on
  // DESCRIPT.ION is closed.
  Output->Close();
  Input->Close();
  // Someone else's exclusive handle is a sharing violation.
  HANDLE Exclusive = CreateFileW(HostPath(L"DESCRIPT.ION").c_str(), GENERIC_READ, 0, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
  // Without the exclusive handle the two refusals below would have no cause, so the test stops
  // here.
  ASSERT_NE(Exclusive, INVALID_HANDLE_VALUE);
  EXPECT_EQ(FailureOf([&] { Files.OpenForReading("DESCRIPT.ION"); }),
            FailureCode::PermissionDenied);
  EXPECT_EQ(FailureOf([&] { Files.OpenForWriting("DESCRIPT.ION"); }),
            FailureCode::PermissionDenied);
  CloseHandle(Exclusive);
}

TEST_F(WindowsFileSystemTest, StartDirectoryCannotBeRenamedUnderTheProgram) {
  DosFileView Files(std::make_unique<WindowsFileHost>(Area()), Breaks_);
  // Renaming a folder needs delete access to it, which the handle held by the view does not share.
  // Files must therefore still be alive at this point.
  EXPECT_FALSE(MoveFileW(Root_.c_str(), (Root_ + L"-moved").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
}

TEST_F(WindowsFileSystemTest, UnopenableRootIsPathNotFound) {
  // Building the view over a missing folder raises nothing; the failure shows at each opening
  // instead.
  DosFileView Files(std::make_unique<WindowsFileHost>(Area() + "\\missing"), Breaks_);
  EXPECT_EQ(FailureOf([&] { Files.OpenForReading("README.TXT"); }), FailureCode::PathNotFound);
  EXPECT_EQ(FailureOf([&] { Files.OpenForWriting("FILES.BBS"); }), FailureCode::PathNotFound);
}

TEST_F(WindowsFileSystemTest, HardLinkedOutputIsRefusedAndKept) {
  WriteHost(L"DESCRIPT.ION", "the list");
  WriteHost(L"UPLOAD.ZIP", "an upload");
  // Both names now lead to one file, so writing FILESBBS.ERR in place would change DESCRIPT.ION.
  // Neither partner is open in this test, so the second name alone must bring the refusal.
  ASSERT_TRUE(CreateHardLinkW(HostPath(L"FILESBBS.ERR").c_str(), HostPath(L"DESCRIPT.ION").c_str(),
                              nullptr));
  ASSERT_TRUE(
      CreateHardLinkW(HostPath(L"FILES.BBS").c_str(), HostPath(L"UPLOAD.ZIP").c_str(), nullptr));
  DosFileView Files(std::make_unique<WindowsFileHost>(Area()), Breaks_);
  EXPECT_EQ(FailureOf([&] { Files.OpenForWriting("FILESBBS.ERR"); }),
            FailureCode::PathFileAccessError);
  EXPECT_EQ(FailureOf([&] { Files.OpenForWriting("FILES.BBS"); }),
            FailureCode::PathFileAccessError);
  EXPECT_EQ(ReadHost(L"DESCRIPT.ION"), "the list");
  EXPECT_EQ(ReadHost(L"UPLOAD.ZIP"), "an upload");
}

// Links and letter cases that only the Linux side of Wine's drive can make.
class WineLinkTest : public WindowsFileSystemTest {
 protected:
  void SetUp() override {
    // Skipping comes before the base SetUp, so no folders are made, and TearDown then finds Links_
    // and Outside_ empty.
    if (!WineHost::RunsUnderWine()) GTEST_SKIP() << "made through Wine's Linux side";
    WindowsFileSystemTest::SetUp();
    // Link targets are Linux paths, so only the last part of the Windows path is kept: one that
    // ends in \work-outside gives work-outside.
    OutsideName_ = Utf8Of(Outside_.substr(Outside_.rfind(L'\\') + 1));
    AreaName_ = Utf8Of(Root_.substr(Root_.rfind(L'\\') + 1));
  }
  // The links go first, so that removing the area never follows one.
  void TearDown() override {
    for (const std::wstring& Each : Links_) EXPECT_TRUE(WineHost::RemoveLink(Each));
    WindowsFileSystemTest::TearDown();
  }
  // Target is stored as given and need not exist; a relative one counts from the folder that holds
  // the link, so "../README.TXT" in SUB means the area's README.TXT. Name counts from Root_. Only
  // a link that was made is recorded for removal.
  void Link(const std::string& Target, const std::wstring& Name) {
    ASSERT_TRUE(WineHost::MakeSymbolicLink(Target, Root_ + L"\\" + Name)) << Target;
    Links_.push_back(Root_ + L"\\" + Name);
  }
  std::vector<std::wstring> Links_;
  std::string OutsideName_;  // The sibling, as "../" + OutsideName_ reaches it.
  std::string AreaName_;
};

TEST_F(WineLinkTest, HostNamesInAnyCaseStandForOneDosFile) {
  ASSERT_TRUE(WineHost::MakeFile(Root_, "readme.txt", "lower"));
  ASSERT_TRUE(WineHost::MakeFile(Root_, "ReadMe.TXT", "mixed"));
  ASSERT_TRUE(WineHost::MakeFile(Root_, "notes.txt", "only lower"));
  {
    // The block ends this view before README.TXT is added, as its listing would not show the third
    // spelling.
    DosFileView Files(std::make_unique<WindowsFileHost>(Area()), Breaks_);
    // R is 0x52 and r is 0x72, so ReadMe.TXT sorts before readme.txt.
    EXPECT_EQ(ReadDos(Files, "readme.txt"), "mixed");  // First in byte order.
    EXPECT_EQ(ReadDos(Files, "NOTES.TXT"), "only lower");
  }
  ASSERT_TRUE(WineHost::MakeFile(Root_, "README.TXT", "upper"));
  DosFileView Files(std::make_unique<WindowsFileHost>(Area()), Breaks_);
  EXPECT_EQ(ReadDos(Files, "ReadMe.txt"), "upper");
  // Writing must pick the same spelling as reading did, or the new text would land in one of the
  // other two files.
  std::unique_ptr<OutputFile> File = Files.OpenForWriting("readme.txt");
  File->Write("new");
  File->Close();
  EXPECT_EQ(ReadHost(L"README.TXT"), "new");  // Wine finds the first spelling.
}

TEST_F(WineLinkTest, LinksAreFollowedWhileTheyStayInside) {
  WriteHost(L"README.TXT", "inside");
  ASSERT_TRUE(CreateDirectoryW(HostPath(L"SUB").c_str(), nullptr));
  WriteHost(L"SUB\\INNER.TXT", "inner");
  WriteHostFile(L"\\\\?\\" + Outside_ + L"\\SECRET.TXT", "secret");
  Link("README.TXT", L"LINKIN");
  Link("SUB", L"DIRIN");
  Link("../" + OutsideName_ + "/SECRET.TXT", L"LINKOUT");
  Link("../" + OutsideName_, L"DIROUT");
  Link("/", L"ROOTLINK");
  Link("nowhere", L"DANGLE");
  Link("LOOP", L"LOOP");
  Link("/dev/null", L"NULLDEV");
  Link("../README.TXT", L"SUB\\UP.TXT");
  Link("LINKIN", L"CHAIN");
  // Out and back in: what counts is where a link ends.
  Link("../" + AreaName_ + "/README.TXT", L"ROUND.TXT");
  // A and B both lead back to the area itself, so paths such as A\B\A can grow without end while
  // naming the same folder.
  Link(".", L"A");
  Link(".", L"B");
  DosFileView Files(std::make_unique<WindowsFileHost>(Area()), Breaks_);
  // A link that ends outside is an access error, whether it is the last part or a folder on the
  // way. DANGLE and LOOP end nowhere and count as missing files.
  ExpectOutcomes(Files, {
                            {"LINKIN", std::nullopt},
                            {"DIRIN\\INNER.TXT", std::nullopt},
                            {"A\\B\\A\\SUB\\INNER.TXT", std::nullopt},
                            {"LINKOUT", FailureCode::PathFileAccessError},
                            {"DIROUT\\SECRET.TXT", FailureCode::PathFileAccessError},
                            {"SUB\\..\\DIROUT\\SECRET.TXT", FailureCode::PathFileAccessError},
                            {"ROOTLINK\\ETC\\PASSWD", FailureCode::PathFileAccessError},
                            {"DANGLE", FailureCode::FileNotFound},
                            {"LOOP", FailureCode::FileNotFound},
                            {"NULLDEV", FailureCode::PathFileAccessError},
                            {"SUB\\UP.TXT", std::nullopt},
                            {"CHAIN", std::nullopt},
                            {"ROUND.TXT", std::nullopt},
                        });
  EXPECT_EQ(ReadDos(Files, "LINKIN"), "inside");
  // Each real directory is listed once, however many paths lead to it.
  for (std::string_view Path : {"A\\README.TXT", "B\\A\\B\\README.TXT", "A\\A\\SUB\\INNER.TXT"})
    Files.OpenForReading(Path)->Close();
  // The two are the area and SUB: DIRIN is SUB again, and the refused folders outside add no
  // listing.
  EXPECT_EQ(Files.DirectoryReads(), 2);
}

TEST_F(WineLinkTest, OutputNeverGoesThroughALink) {
  WriteHost(L"DESCRIPT.ION", "the list");
  WriteHost(L"UPLOAD.ZIP", "an upload");
  WriteHostFile(L"\\\\?\\" + Outside_ + L"\\VICTIM", "victim");
  Link("../" + OutsideName_ + "/VICTIM", L"FILES.BBS");
  Link("DESCRIPT.ION", L"FILESBBS.ERR");
  Link("UPLOAD.ZIP", L"FILES.FIX");
  Link("../" + OutsideName_, L"OUT");
  // NEW.TXT does not exist and would lie inside the area, so only the rule against links can
  // refuse this one.
  Link("NEW.TXT", L"INDEX.HTM");
  Link("/dev/tty", L"INDEX.HTML");
  DosFileView Files(std::make_unique<WindowsFileHost>(Area()), Breaks_);
  // Stays open during the attempts and is read after them, so a truncation through FILESBBS.ERR
  // would show in its content.
  std::unique_ptr<InputFile> List = Files.OpenForReading("DESCRIPT.ION");
  for (std::string_view Name :
       {"FILES.BBS", "FILESBBS.ERR", "FILES.FIX", "OUT\\NEW.TXT", "INDEX.HTM", "INDEX.HTML"})
    EXPECT_EQ(FailureOf([&] { Files.OpenForWriting(Name); }), FailureCode::PathFileAccessError)
        << Name;
  EXPECT_EQ(ReadAll(*List), "the list");
  EXPECT_EQ(ReadHost(L"UPLOAD.ZIP"), "an upload");
  EXPECT_EQ(ReadHostFile(L"\\\\?\\" + Outside_ + L"\\VICTIM"), "victim");
  // Following OUT would create NEW.TXT in the sibling, and following INDEX.HTM would create it in
  // the area, so both places are checked.
  EXPECT_FALSE(ReadHostFile(L"\\\\?\\" + Outside_ + L"\\NEW.TXT"));
  EXPECT_FALSE(ReadHost(L"NEW.TXT"));
}

}  // namespace
}  // namespace quarnel
