/*
 * Runs outputs through DosFileView and WindowsFileHost in a real folder and compares the folder's
 * names, contents, attributes and security with what the protocol promises. The tests never build
 * a WindowsOutputReplacement themselves: they open an OutputFile, write, and then settle, name,
 * close, discard or drop it. What goes wrong is staged between the writing and the naming, with
 * Windows handles, renames and attribute changes of the tests' own. Comparing the whole list of
 * names shows at once that the outputs are there and that no dot-name was left behind.
 */
#include "system/windows/output_replacement_windows.h"

#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <sddl.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "system/dos/dos_file_view.h"
#include "system/output_pair.h"
#include "system/windows/file_host_windows.h"
#include "testing/failure_of_fixture.h"
#include "testing/fake_interrupts.h"
#include "testing/windows/host_folder_fixture.h"
#include "testing/windows/wine_host_fixture.h"

namespace quarnel {
namespace {

// The outputs of the Windows file system in a host folder of the test's own.
class WindowsOutputReplacementTest : public HostFolderTest {
 protected:
  WindowsOutputReplacementTest() : HostFolderTest(L"replacement") {}
  // The names of new files on their way to an output's name.
  std::vector<std::wstring> NewFiles() const {
    // Starts from everything in the folder and drops what lacks either the prefix or the ending.
    // An old output's kept link ends in .old, so it is not counted here.
    std::vector<std::wstring> Names = HostNames();
    std::erase_if(Names, [](const std::wstring& Name) {
      return !Name.starts_with(L".quarnel-") || !Name.ends_with(L".new");
    });
    return Names;
  }

  // A member of the fixture, so that it outlives the file views the test bodies build on it.
  FakeInterrupts Breaks_;
};

// More than the output's buffer, so that bytes have reached a file.
const std::string NewContent(100 * 1000, 'n');

TEST_F(WindowsOutputReplacementTest, NewContentTakesTheNameOnlyWhenComplete) {
  // The pass over an old output comes first and writes its own old file; the second pass relies on
  // the deletion at the end of the first to find the name free.
  for (const bool OldOutput : {true, false}) {
    SCOPED_TRACE(OldOutput ? "over an old output" : "without one");
    if (OldOutput) WriteHost(L"FILES.BBS", "old listing");
    // Read before the opening, so that the same comparison serves both passes: the old text in
    // one, whatever ReadHost gives for a missing file in the other.
    const std::optional<std::string> Before = ReadHost(L"FILES.BBS");
    DosFileView Files(std::make_unique<WindowsFileHost>(Area()), Breaks_);
    std::unique_ptr<OutputFile> Listing = Files.OpenForWriting("FILES.BBS");
    Listing->Write(NewContent);
    Listing->Settle();
    // Settling puts the bytes on the disk but must not touch the output's name yet, so the old
    // state still shows while the new file already holds all the content.
    EXPECT_EQ(ReadHost(L"FILES.BBS"), Before);
    ASSERT_EQ(NewFiles().size(), 1u);
    EXPECT_EQ(ReadHost(NewFiles().front()), NewContent);
    Listing->TakeName();
    EXPECT_EQ(ReadHost(L"FILES.BBS"), NewContent);
    // The full list also shows that neither the new file nor an old output's second name outlived
    // the naming.
    EXPECT_EQ(HostNames(), std::vector<std::wstring>{L"FILES.BBS"});
    Listing->Close();  // Named already: nothing more happens.
    EXPECT_EQ(ReadHost(L"FILES.BBS"), NewContent);
    // Also fails if a handle without delete sharing were still open on the output after the
    // naming.
    ASSERT_TRUE(DeleteFileW(HostPath(L"FILES.BBS").c_str()));
  }
}

// Covers three ways out without a name: discarded after settling, discarded with bytes only
// written, and destroyed without any call.
TEST_F(WindowsOutputReplacementTest, DiscardOrDroppingLeavesTheOldOutputAndNothingElse) {
  WriteHost(L"FILES.BBS", "old listing");
  WriteHost(L"FILESBBS.ERR", "old errors");
  {
    // The inner scope destroys the outputs, and after them the view, before the folder is checked;
    // without it Fresh would still have its new file.
    DosFileView Files(std::make_unique<WindowsFileHost>(Area()), Breaks_);
    std::unique_ptr<OutputFile> Listing = Files.OpenForWriting("FILES.BBS");
    std::unique_ptr<OutputFile> Errors = Files.OpenForWriting("FILESBBS.ERR");
    std::unique_ptr<OutputFile> Fresh = Files.OpenForWriting("INDEX.TXT");
    for (OutputFile* Each : {Listing.get(), Errors.get(), Fresh.get()}) Each->Write(NewContent);
    Listing->Settle();
    // One new file for each output, the one without an old file included.
    EXPECT_EQ(NewFiles().size(), 3u);
    Listing->Discard();
    Listing->Close();  // Discarded already: nothing more happens.
    Errors->Discard();
    // Fresh is dropped unclosed, as a stop leaves it.
  }
  // INDEX.TXT is missing here because an output that never took its name must leave nothing under
  // it.
  EXPECT_EQ(HostNames(), (std::vector<std::wstring>{L"FILES.BBS", L"FILESBBS.ERR"}));
  EXPECT_EQ(ReadHost(L"FILES.BBS"), "old listing");
  EXPECT_EQ(ReadHost(L"FILESBBS.ERR"), "old errors");
}

std::optional<std::vector<char>> SecurityOf(const std::wstring& Path) {
  // The audit list (SACL) is left out, as reading it needs a privilege that an ordinary account
  // lacks.
  constexpr SECURITY_INFORMATION Wanted =
      OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
  DWORD Size = 0;
  // Asked with no buffer, the call fails but stores the needed size. Size stays 0 when the file
  // cannot be queried at all, which the check below turns into nullopt.
  GetFileSecurityW(Path.c_str(), Wanted, nullptr, 0, &Size);
  std::vector<char> Descriptor(Size);
  if (Size == 0 || !GetFileSecurityW(Path.c_str(), Wanted, Descriptor.data(), Size, &Size))
    return std::nullopt;
  return Descriptor;
}

TEST_F(WindowsOutputReplacementTest, ReplacementKeepsTheAttributesAndSecurity) {
  WriteHost(L"FILES.BBS", "old listing");
  // Everything for administrators, reading for everyone, nothing inherited.
  PSECURITY_DESCRIPTOR Explicit = nullptr;
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(
      L"D:P(A;;FA;;;BA)(A;;FR;;;WD)", SDDL_REVISION_1, &Explicit, nullptr));
  // The outcome is kept instead of asserted: where the DACL cannot be set, the test still checks
  // content and attributes and skips only the security.
  const bool Secured =
      SetFileSecurityW(HostPath(L"FILES.BBS").c_str(), DACL_SECURITY_INFORMATION, Explicit);
  // The conversion allocates the descriptor, and the caller must release it with LocalFree once it
  // has been applied.
  LocalFree(Explicit);
  constexpr DWORD Attributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  // This call replaces the whole set of attributes, so the archive bit is cleared here and its
  // presence at the end comes from the writing of the output.
  ASSERT_TRUE(SetFileAttributesW(HostPath(L"FILES.BBS").c_str(), Attributes));
  // Taken after the setup and before the opening, so that it describes exactly the file that is to
  // be replaced.
  const std::optional<std::vector<char>> Security = SecurityOf(HostPath(L"FILES.BBS"));
  DosFileView Files(std::make_unique<WindowsFileHost>(Area()), Breaks_);
  std::unique_ptr<OutputFile> Listing = Files.OpenForWriting("FILES.BBS");
  Listing->Write(NewContent);
  // Closing alone, without Settle or TakeName before it, must also give the output its name.
  Listing->Close();
  EXPECT_EQ(ReadHost(L"FILES.BBS"), NewContent);
  // Archive as well, as the file has changed.
  EXPECT_EQ(GetFileAttributesW(HostPath(L"FILES.BBS").c_str()),
            Attributes | FILE_ATTRIBUTE_ARCHIVE);
  if (Secured) {
    EXPECT_EQ(SecurityOf(HostPath(L"FILES.BBS")), Security);
  }
  EXPECT_EQ(HostNames(), std::vector<std::wstring>{L"FILES.BBS"});
}

// The index identifies a file on its volume whatever its name. An equal index before and after
// means the same file was rewritten; a rename over it would bring another file's index.
std::pair<DWORD, DWORD> FileIndexOf(const std::wstring& Path) {
  HANDLE File =
      CreateFileW(Path.c_str(), FILE_READ_ATTRIBUTES, 7, nullptr, OPEN_EXISTING, 0, nullptr);
  BY_HANDLE_FILE_INFORMATION Information{};
  GetFileInformationByHandle(File, &Information);
  CloseHandle(File);
  return {Information.nFileIndexHigh, Information.nFileIndexLow};
}

TEST_F(WindowsOutputReplacementTest, ReplacementRefusedIsWrittenInPlace) {
  WriteHost(L"FILES.BBS", "old listing");
  const std::pair<DWORD, DWORD> Index = FileIndexOf(HostPath(L"FILES.BBS"));
  DosFileView Files(std::make_unique<WindowsFileHost>(Area()), Breaks_);
  std::unique_ptr<OutputFile> Listing = Files.OpenForWriting("FILES.BBS");
  // Written before the reader opens the file, so the refusal is met only at the naming, when the
  // content already stands in a new file.
  Listing->Write(NewContent);
  // Another program reads the listing and lets nobody remove its name.
  HANDLE Reader =
      CreateFileW(HostPath(L"FILES.BBS").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(Reader, INVALID_HANDLE_VALUE);
  // The reader does not share deletion, which refuses the rename, but it does share writing, so
  // the copy into the existing file can still succeed.
  Listing->Close();
  CloseHandle(Reader);
  EXPECT_EQ(ReadHost(L"FILES.BBS"), NewContent);
  EXPECT_EQ(FileIndexOf(HostPath(L"FILES.BBS")), Index);
  EXPECT_EQ(HostNames(), std::vector<std::wstring>{L"FILES.BBS"});
}

TEST_F(WindowsOutputReplacementTest, FolderTakingNoNewFileIsWrittenInPlace) {
  if (!WineHost::RunsUnderWine()) GTEST_SKIP() << "made through Wine's Linux side";
  WriteHost(L"FILES.BBS", "old listing");
  if (!WineHost::SetImmutable(Root_, true)) GTEST_SKIP() << "no immutable directories here";
  // Makes the folder changeable again on every way out of the test, a failed assertion included.
  // Declared before the view and the output, it is destroyed after them, so they close while the
  // folder still refuses changes.
  struct Mutable {
    const std::wstring& Root;
    ~Mutable() { WineHost::SetImmutable(Root, false); }
  } Restore{Root_};
  DosFileView Files(std::make_unique<WindowsFileHost>(Area()), Breaks_);
  std::unique_ptr<OutputFile> Listing = Files.OpenForWriting("FILES.BBS");
  EXPECT_EQ(ReadHost(L"FILES.BBS"), "");  // Emptied in place at the opening.
  // With no old file to empty, writing in place would need a new entry too, so the opening itself
  // must fail.
  EXPECT_EQ(FailureOf([&] { Files.OpenForWriting("FILESBBS.ERR"); }),
            FailureCode::PathFileAccessError);
  Listing->Write(NewContent);
  Listing->Close();
  EXPECT_EQ(ReadHost(L"FILES.BBS"), NewContent);
  EXPECT_EQ(HostNames(), std::vector<std::wstring>{L"FILES.BBS"});
}

// The two outputs take their names as one: where the second cannot take
// its name, the first gets its old file back (a new one loses its name),
// and where both are named nothing is kept beside them.
TEST_F(WindowsOutputReplacementTest, TheOutputsAreNamedTogetherOrNotAtAll) {
  // What another program does after both outputs are written and before they take their names.
  enum class Meanwhile { Nothing, ErrorListSwappedAndHeld, ErrorListCame };
  const std::string NewListing = "NEW.ZIP  new\r\n";
  const std::string NewErrors = "GONE.ZIP not found\r\n";
  // Names is the complete folder afterwards, in the order HostNames gives it. An empty Listing
  // means that no FILES.BBS is expected, so its content is not read.
  const struct {
    const char* Case;
    bool OldOutputs;
    Meanwhile Happens;
    std::vector<std::wstring> Names;
    std::string Listing;
    std::string Errors;
  } Cases[] = {
      {"both named over old outputs",
       true,
       Meanwhile::Nothing,
       {L"FILES.BBS", L"FILESBBS.ERR"},
       NewListing,
       NewErrors},
      {"both named without old ones",
       false,
       Meanwhile::Nothing,
       {L"FILES.BBS", L"FILESBBS.ERR"},
       NewListing,
       NewErrors},
      // Another program's error list, open without delete sharing, refuses
      // both the rename and the copy into a file that is not the one checked.
      {"the old error list swapped for one held open",
       true,
       Meanwhile::ErrorListSwappedAndHeld,
       {L"FILES.BBS", L"FILESBBS.ERR", L"FILESBBS.OLD"},
       "old listing",
       "another's"},
      {"a file came under a new error list's name",
       false,
       Meanwhile::ErrorListCame,
       {L"FILESBBS.ERR"},
       "",
       "another's"},
  };
  for (const auto& Each : Cases) {
    SCOPED_TRACE(Each.Case);
    if (Each.OldOutputs) {
      WriteHost(L"FILES.BBS", "old listing");
      WriteHost(L"FILESBBS.ERR", "old errors");
    }
    const std::wstring Errors = HostPath(L"FILESBBS.ERR");
    HANDLE Holder = INVALID_HANDLE_VALUE;
    {
      // The outputs and the view end with this scope, so the names checked below include any
      // cleaning up done by their destructors.
      DosFileView Files(std::make_unique<WindowsFileHost>(Area()), Breaks_);
      std::unique_ptr<OutputFile> Listing = Files.OpenForWriting("FILES.BBS");
      std::unique_ptr<OutputFile> ErrorList = Files.OpenForWriting("FILESBBS.ERR");
      Listing->Write(NewListing);
      ErrorList->Write(NewErrors);
      if (Each.Happens == Meanwhile::ErrorListSwappedAndHeld) {
        // Windows allows this rename of an open file only if its holders share deletion. The file
        // checked at the opening lives on as FILESBBS.OLD, and the next line puts a different file
        // under its old name.
        ASSERT_TRUE(MoveFileW(Errors.c_str(), HostPath(L"FILESBBS.OLD").c_str()));
        WriteHost(L"FILESBBS.ERR", "another's");
        Holder = CreateFileW(Errors.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(Holder, INVALID_HANDLE_VALUE);
      }
      // The name is still free at this point, since a new output's bytes wait under a dot-name;
      // the file that comes now must survive with its own text.
      if (Each.Happens == Meanwhile::ErrorListCame) WriteHost(L"FILESBBS.ERR", "another's");
      if (Each.Happens == Meanwhile::Nothing) {
        TakeNamesTogether(Listing.get(), ErrorList.get());
      } else {
        EXPECT_NE(FailureOf([&] { TakeNamesTogether(Listing.get(), ErrorList.get()); }),
                  std::nullopt);
      }
    }
    // Held until the naming is over, then closed before the clean-up, because a handle without
    // delete sharing would make DeleteFileW fail.
    if (Holder != INVALID_HANDLE_VALUE) CloseHandle(Holder);
    EXPECT_EQ(HostNames(), Each.Names);
    if (!Each.Listing.empty()) {
      EXPECT_EQ(ReadHost(L"FILES.BBS"), Each.Listing);
    }
    EXPECT_EQ(ReadHost(L"FILESBBS.ERR"), Each.Errors);
    // Empties the folder for the next case, whose expected names would otherwise include this
    // one's files.
    for (const std::wstring& Name : HostNames()) DeleteFileW(HostPath(Name).c_str());
  }
}

// An old output made read-only during the run cannot be kept aside, as its
// second name could not be removed; whether the rename replaces it is the
// file system's choice, but no dot-name is left either way.
TEST_F(WindowsOutputReplacementTest, AnOutputMadeReadOnlyLeavesNoDotName) {
  WriteHost(L"FILES.BBS", "old listing");
  DosFileView Files(std::make_unique<WindowsFileHost>(Area()), Breaks_);
  std::unique_ptr<OutputFile> Listing = Files.OpenForWriting("FILES.BBS");
  Listing->Write("NEW.ZIP  new\r\n");
  // Set only after the opening, as a file that is already read-only cannot be opened for writing.
  ASSERT_TRUE(SetFileAttributesW(HostPath(L"FILES.BBS").c_str(), FILE_ATTRIBUTE_READONLY));
  // The result is dropped on purpose, since success and refusal are both allowed here. There is no
  // second output, hence the nullptr.
  FailureOf([&] { TakeNamesTogether(Listing.get(), nullptr); });
  // Checked while Listing is still alive, so the dot-names must be gone by the end of the naming
  // and not only after the destructor.
  EXPECT_EQ(HostNames(), std::vector<std::wstring>{L"FILES.BBS"});
  // DeleteFileW refuses a read-only file, so the attribute is cleared before the test leaves the
  // folder.
  SetFileAttributesW(HostPath(L"FILES.BBS").c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace
}  // namespace quarnel
