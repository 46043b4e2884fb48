/*
 * Checks which host name and type a DOS part finds in an index built from a listing, and again
 * after additions. The listings are written out by hand, so no directory is read.
 */
#include "system/directory_index.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarnel {
namespace {

// The host name that a DOS part finds, or "-" for none.
std::string HostNameFor(const DirectoryIndex& Index, std::string_view Part) {
  std::optional<HostEntry> Found = Index.Find(Part);
  // Built from the pointer, so the text ends at the NUL and leaves the array's padding out.
  return Found ? std::string(Found->Name.data()) : "-";
}

TEST(DirectoryIndexTest, CaseVariantsStandForOnePartAndTheFirstInByteOrderWins) {
  struct Case {
    std::vector<ListedName> Listing;
    std::string_view Part;
    std::string_view Expected;
  };
  // Upper case comes before lower case in ASCII, and the first differing byte decides: Readme.txt
  // beats readMe.txt at R (0x52) against r (0x72), although only the other has a capital M. The
  // literals with \x81 are split because b and BE would otherwise be read as further hex digits.
  const Case Cases[] = {
      {{{"readme.txt"}, {"ReadMe.TXT"}, {"README.TXT"}}, "README.TXT", "README.TXT"},
      {{{"README.TXT"}, {"readme.txt"}}, "README.TXT", "README.TXT"},
      {{{"readme.txt"}, {"ReadMe.TXT"}}, "README.TXT", "ReadMe.TXT"},
      {{{"readMe.txt"}, {"Readme.txt"}}, "README.TXT", "Readme.txt"},
      {{{"descript.ion"}}, "DESCRIPT.ION", "descript.ion"},
      {{{"abcdefgh.ijk"}}, "ABCDEFGH.IJK", "abcdefgh.ijk"},
      {{{"aBcDeFgH.iJk"}}, "ABCDEFGH.IJK", "aBcDeFgH.iJk"},
      {{{"\x81"
         "ber"}},
       "\x81"
       "BER",
       "\x81"
       "ber"},
      // Host names that no DOS part can reach are left out.
      {{{"longfilename.txt"}}, "LONGFILE.NAM", "-"},
      {{{"readme.text"}}, "README.TEX", "-"},
      {{{"foo."}}, "FOO", "-"},
      {{{".hidden"}, {"."}, {".."}}, ".", "-"},
      {{{"a.b.c"}}, "A.B", "-"},
      {{{"x*"}}, "X*", "-"},
      {{{"README.TXT"}}, "readme.txt", "-"},  // Parts come upper case.
      {{{"README.TXT"}}, "README", "-"},
      {{}, "X", "-"},
  };
  for (const Case& Each : Cases) {
    DirectoryIndex Index(Each.Listing);
    EXPECT_EQ(HostNameFor(Index, Each.Part), Each.Expected) << Each.Part;
  }
}

TEST(DirectoryIndexTest, KeepsOneEntryPerPartWithItsType) {
  std::vector<ListedName> Listing = {{"sub", DT_DIR},
                                     {"SUB", DT_REG},
                                     {"Sub", DT_LNK},
                                     {"a.txt", DT_REG},
                                     {"some long name", DT_REG}};
  DirectoryIndex Index(Listing);
  // The three forms of SUB share one entry and the long name has none, so the count is two parts,
  // not five names.
  EXPECT_EQ(Index.Size(), 2u);
  // SUB wins by its bytes though listed second, and the type comes from that same entry.
  EXPECT_EQ(Index.Find("SUB")->Type, DT_REG);
  EXPECT_EQ(Index.Find("A.TXT")->Type, DT_REG);
}

TEST(DirectoryIndexTest, AddedEntriesAreFoundAndTakePartInTheChoice) {
  std::vector<ListedName> Listing = {{"b.txt", DT_REG}, {"d.txt", DT_REG}};
  DirectoryIndex Index(Listing);
  Index.Add("FILES.BBS", DT_REG);
  Index.Add("A", DT_DIR);
  Index.Add("Z.TXT", DT_REG);
  Index.Add("B.TXT", DT_REG);  // Comes before b.txt in byte order.
  Index.Add("d.TXT", DT_REG);  // Comes before d.txt in byte order.
  Index.Add("not valid.text", DT_REG);
  EXPECT_EQ(HostNameFor(Index, "FILES.BBS"), "FILES.BBS");
  EXPECT_EQ(HostNameFor(Index, "A"), "A");
  EXPECT_EQ(Index.Find("A")->Type, DT_DIR);
  EXPECT_EQ(HostNameFor(Index, "Z.TXT"), "Z.TXT");
  EXPECT_EQ(HostNameFor(Index, "B.TXT"), "B.TXT");
  EXPECT_EQ(HostNameFor(Index, "D.TXT"), "d.TXT");
  // The five are two listed parts and three new ones; B.TXT and d.TXT replace names, and the
  // invalid one adds none.
  EXPECT_EQ(Index.Size(), 5u);
}

}  // namespace
}  // namespace quarnel
