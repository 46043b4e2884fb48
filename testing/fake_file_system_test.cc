/*
 * Checks the fake file system against the behaviour its header promises. Each test builds its own
 * FakeFileSystem, prepares files, limits or refusals, then opens files by DOS name and compares
 * the raised code, if any, using FailureOf. State that outlives an opening, such as the recorded
 * paths, the open-file count and the stored content, is checked afterwards.
 */
#include "testing/fake_file_system.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "testing/failure_of_fixture.h"

namespace quarnel {
namespace {

TEST(FakeFileSystemTest, OpeningsFollowTheRulesOfTheRealDisk) {
  FakeFileSystem Files;
  Files.AddFile("readme.txt", "x");
  Files.AddFile("SUB\\DEEP\\INNER.TXT", "inner");
  Files.FailOpen("LOCKED.DAT", FailureCode::PermissionDenied);
  struct Case {
    // An empty Expected means that neither the opening nor the Close behind it raises.
    std::string_view Name;
    std::optional<FailureCode> Expected;
  };
  const Case Cases[] = {
      {"README.TXT", std::nullopt},
      {"sub\\deep\\inner.txt", std::nullopt},
      {"KYBD:", std::nullopt},
      {"SUB", FailureCode::PathFileAccessError},
      {"MISSING", FailureCode::FileNotFound},
      {"NODIR\\X", FailureCode::PathNotFound},
      {"README.TXT\\X", FailureCode::PathNotFound},
      {"LOCKED.DAT", FailureCode::PermissionDenied},
      {"LONGFILENAME.TXT", FailureCode::BadFileName},
      {"PIPE:", FailureCode::FeatureRemoved},
  };
  for (const Case& Each : Cases)
    EXPECT_EQ(FailureOf([&] { Files.OpenForReading(Each.Name)->Close(); }), Each.Expected)
        << Each.Name;
  EXPECT_EQ(Files.Opened().front(), "C:\\README.TXT");
  // Of the ten cases, KYBD:, PIPE: and LONGFILENAME.TXT are left out, which gives 7; the failed
  // openings of well-formed names still count.
  EXPECT_EQ(Files.Opened().size(), 7u);  // Not the devices or bad names.
  EXPECT_EQ(Files.OpenFileCount(), 0);
}

TEST(FakeFileSystemTest, OutputIsBufferedAndAFullDiskHitsAtTheWriteOut) {
  FakeFileSystem Files(4);
  Files.FailWritesAfter("FILES.BBS", 6, FailureCode::DiskFull);
  std::unique_ptr<OutputFile> File = Files.OpenForWriting("files.bbs");
  EXPECT_EQ(Files.OpenFileCount(), 1);
  // The four-letter extension is cut to three, so this names the file still open for writing.
  EXPECT_EQ(FailureOf([&] { Files.OpenForReading(".\\FILES.BBSX"); }),
            FailureCode::FileAlreadyOpen);
  File->Write("abc");
  File->Write("de");  // Fills the buffer of four.
  // With "abcd" written out, the next full buffer "efgh" would make 8 bytes; "ef" reaches the
  // limit of 6 and the rest is lost.
  EXPECT_EQ(FailureOf([&] { File->Write("fghij"); }), FailureCode::DiskFull);
  EXPECT_EQ(Files.Content("FILES.BBS"), "") << "the output holds nothing new before its name";
  EXPECT_EQ(FailureOf([&] { File->Close(); }), std::nullopt);  // Dropped.
  EXPECT_EQ(Files.Content("FILES.BBS"), "abcdef");             // Up to the limit.
  EXPECT_EQ(Files.OpenFileCount(), 0);
  EXPECT_EQ(FailureOf([&] { Files.OpenForReading("FILES.BBS"); }), std::nullopt);
}

TEST(FakeFileSystemTest, ReadOnlyFileKeepsItsContent) {
  FakeFileSystem Files;
  Files.AddFile("FILES.BBS", "old");
  Files.SetReadOnly("FILES.BBS");
  Files.AddDirectory("FILESBBS.ERR");
  EXPECT_EQ(FailureOf([&] { Files.OpenForWriting("FILES.BBS"); }),
            FailureCode::PathFileAccessError);
  EXPECT_EQ(FailureOf([&] { Files.OpenForWriting("FILESBBS.ERR"); }),
            FailureCode::PathFileAccessError);
  EXPECT_EQ(Files.Content("FILES.BBS"), "old");
  // Exists answers for files alone, so a directory of that name gives false.
  EXPECT_FALSE(Files.Exists("FILESBBS.ERR"));
}

}  // namespace
}  // namespace quarnel
