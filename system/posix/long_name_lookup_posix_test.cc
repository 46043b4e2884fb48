#include "system/posix/long_name_lookup_posix.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "system/dos/dos_file_view.h"
#include "system/posix/file_host_posix.h"
#include "testing/fake_interrupts.h"
#include "testing/found_spelling.h"
#include "testing/posix/beneath_method_name_fixture.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;

// Where the lookup's listing of the area comes from: its own reading (the
// plain form), or the file view's reading of the area for the list.
enum class AreaListing { OwnReading, Shared };

// An area of its own for each test, with a file outside it, removed afterwards.
class RealLongNameLookupTest
    : public ::testing::TestWithParam<
          std::tuple<BeneathOpener::Method, RealLongNameLookup::Probe, AreaListing>> {
 protected:
  void SetUp() override {
    std::string Template = (fs::temp_directory_path() / "quarnel-lfn-XXXXXX").string();
    ASSERT_NE(mkdtemp(Template.data()), nullptr);
    Base_ = Template;
    fs::create_directories(Base_ / "area");
    Touch("../outside.txt");
    Touch("DESCRIPT.ION");
  }
  void TearDown() override { fs::remove_all(Base_); }

  fs::path Area() const { return Base_ / "area"; }
  bool Shared() const { return std::get<2>(GetParam()) == AreaListing::Shared; }
  // A lookup of the area; when shared, prepared and handed the listing that
  // the file view reads as a run opens its list.
  std::unique_ptr<RealLongNameLookup> Lookup() const {
    auto Made = std::make_unique<RealLongNameLookup>(Area().string(), std::get<0>(GetParam()),
                                                     std::get<1>(GetParam()));
    if (Shared()) {
      DosFileView Files(
          std::make_unique<PosixFileHost>(Area().string(), std::get<0>(GetParam()), Made.get()),
          Breaks_);
      Made->Prepare();
      Files.OpenListForReading("DESCRIPT.ION")->Close();
    }
    return Made;
  }
  void Touch(const std::string& Name) const {
    fs::create_directories((Area() / Name).parent_path());
    std::ofstream(Area() / Name) << "x";
  }

  fs::path Base_;
  mutable FakeInterrupts Breaks_;
};

TEST_P(RealLongNameLookupTest, FindsEachPartByTheRuleAndOnlyBeneathTheArea) {
  for (const char* Name :
       {"ReadMe.txt", "readme.TXT", "Exact.txt", "Docs/Guide.html", "Docs/sub/LONGFILENAME.HTML",
        "docs.txt/x", "notes.txt", "Notes.TXT", "only.txt", "Other.Txt", "lower/dir/a.txt"})
    Touch(Name);
  fs::create_directories(Area() / "Folder");
  fs::create_symlink("Docs", Area() / "inside-link");
  fs::create_symlink("../outside.txt", Area() / "outside-link");
  fs::create_symlink(Base_, Area() / "base-link");
  fs::create_symlink("nowhere", Area() / "dangling");
  ASSERT_EQ(mkfifo((Area() / "fifo").c_str(), 0644), 0);
  const struct {
    std::vector<std::string_view> Parts;
    const char* Found;
  } Cases[] = {
      {{"Exact.txt"}, "Exact.txt"},
      {{"exact.TXT"}, "Exact.txt"},
      {{"README.TXT"}, "ReadMe.txt"},  // 'R','e' comes before 'r','e'
      {{"readme.TXT"}, "readme.TXT"},  // the exact spelling first
      {{"docs", "GUIDE.HTML"}, "Docs/Guide.html"},
      {{"DOCS", "Sub", "LongFileName.html"}, "Docs/sub/LONGFILENAME.HTML"},
      {{"inside-link", "guide.html"}, "inside-link/Guide.html"},
      {{"Folder"}, "-"},          // a directory
      {{"Exact.txt", "x"}, "-"},  // a file on the way
      {{"outside-link"}, "-"},
      {{"base-link", "outside.txt"}, "-"},
      {{"dangling"}, "-"},
      {{"fifo"}, "-"},
      {{"missing.txt"}, "-"},
      {{"LONGFILE.HTM"}, "-"},
      // A spelling without a capital is the last in byte order of its kind.
      {{"notes.txt"}, "notes.txt"},
      {{"NOTES.txt"}, "Notes.TXT"},
      {{"ONLY.TXT"}, "only.txt"},
      {{"other.txt"}, "Other.Txt"},
      {{"LOWER", "Dir", "A.TXT"}, "lower/dir/a.txt"},
      {{"lower", "dir", "b.txt"}, "-"},
      {{"folder"}, "-"},
  };
  // The first round finds most names before their directories are listed,
  // the second after: the probe by the listing must agree with the opening.
  const std::unique_ptr<RealLongNameLookup> Found = Lookup();
  for (int Round = 0; Round < 2; ++Round)
    for (const auto& Case : Cases)
      EXPECT_EQ(FoundSpelling(*Found, Case.Parts), Case.Found)
          << testing::PrintToString(Case.Parts) << " in round " << Round;
  // Links made since the listing are followed as any link is.
  fs::create_symlink("Exact.txt", Area() / "late.txt");
  fs::create_symlink("../outside.txt", Area() / "late-outside.txt");
  EXPECT_EQ(FoundSpelling(*Found, {"late.txt"}), "late.txt");
  EXPECT_EQ(FoundSpelling(*Found, {"late-outside.txt"}), "-");
}

TEST_P(RealLongNameLookupTest, ListsADirectoryOnlyWhenTheSpellingIsNotExact) {
  Touch("a.txt");
  Touch("Sub/B.txt");
  const std::unique_ptr<RealLongNameLookup> Found = Lookup();
  EXPECT_EQ(FoundSpelling(*Found, {"a.txt"}), "a.txt");
  EXPECT_EQ(FoundSpelling(*Found, {"Sub", "B.txt"}), "Sub/B.txt");
  EXPECT_EQ(Found->DirectoryReads(), 0);
  EXPECT_EQ(FoundSpelling(*Found, {"A.TXT"}), "a.txt");
  EXPECT_EQ(FoundSpelling(*Found, {"sub", "b.txt"}), "Sub/B.txt");
  EXPECT_EQ(FoundSpelling(*Found, {"a.txt"}), "a.txt");
  EXPECT_EQ(Found->DirectoryReads(), Shared() ? 1 : 2)
      << "each directory listed once, the area by the file view when it shares its reading";
}

TEST_P(RealLongNameLookupTest, TakesNoListingFromAReadingMadeBeforeItWasPrepared) {
  Touch("ReadMe.txt");
  RealLongNameLookup Found(Area().string(), std::get<0>(GetParam()), std::get<1>(GetParam()));
  DosFileView Files(
      std::make_unique<PosixFileHost>(Area().string(), std::get<0>(GetParam()), &Found), Breaks_);
  Files.OpenListForReading("DESCRIPT.ION")->Close();
  Found.Prepare();
  EXPECT_EQ(FoundSpelling(Found, {"README.TXT"}), "ReadMe.txt");
  EXPECT_EQ(Found.DirectoryReads(), 1);
}

// A case's name: the resolution, the probe and where the area's listing comes from.
std::string CaseName(const ::testing::TestParamInfo<RealLongNameLookupTest::ParamType>& Info) {
  const auto [Method, Probing, Listing] = Info.param;
  const char* ProbeName =
      Probing == RealLongNameLookup::Probe::ByListing ? "ByListing" : "ByOpening";
  const char* ListingName = Listing == AreaListing::Shared ? "Shared" : "OwnReading";
  return BeneathMethodName(Method) + "_" + ProbeName + "_" + ListingName;
}

INSTANTIATE_TEST_SUITE_P(EitherResolutionAndProbe, RealLongNameLookupTest,
                         ::testing::Combine(::testing::Values(BeneathOpener::Method::Kernel,
                                                              BeneathOpener::Method::Walk),
                                            ::testing::Values(RealLongNameLookup::Probe::ByListing,
                                                              RealLongNameLookup::Probe::ByOpening),
                                            ::testing::Values(AreaListing::OwnReading,
                                                              AreaListing::Shared)),
                         CaseName);

}  // namespace
}  // namespace quarnel
