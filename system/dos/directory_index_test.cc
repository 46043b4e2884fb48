#include "system/dos/directory_index.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <random>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "system/dos/dos_path.h"
#include "system/dos/part_key_order.h"
#include "testing/colliding_names_fixture.h"

namespace quarnel {
namespace {

// Other types as a host might list them: the index keeps them unread.
constexpr unsigned char UnknownType = 0;
constexpr unsigned char FifoType = 1;
constexpr unsigned char DeviceType = 2;
constexpr unsigned char DirectoryType = 4;
constexpr unsigned char LinkType = 10;

// The host name that a DOS part finds, in brackets when it has no entry
// and the part in lower case is to be tried.
std::string HostNameFor(const DirectoryIndex& Index, std::string_view Part) {
  const HostEntry Found = Index.Find(Part);
  const std::string Name(Found.Name.data());
  return Found.Listed ? Name : "(" + Name + ")";
}

TEST(DirectoryIndexTest, CaseVariantsStandForOnePartAndTheFirstInByteOrderWins) {
  struct Case {
    std::vector<ListedName> Listing;
    std::string_view Part;
    std::string_view Expected;
  };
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
      // A lower-case regular file is found by its spelling, unless another
      // host name of its part comes first; any other type is listed.
      {{{"readme.txt", HostRegularFile}}, "README.TXT", "(readme.txt)"},
      {{{"1234.567", HostRegularFile}}, "1234.567", "(1234.567)"},
      {{{"readme.txt", HostRegularFile}, {"ReadMe.TXT", HostRegularFile}},
       "README.TXT",
       "ReadMe.TXT"},
      {{{"README.TXT", HostRegularFile}, {"readme.txt", HostRegularFile}},
       "README.TXT",
       "README.TXT"},
      {{{"readme.txt", DirectoryType}}, "README.TXT", "readme.txt"},
      {{{"readme.txt", LinkType}}, "README.TXT", "readme.txt"},
      // Host names that no DOS part can reach are left out.
      {{{"longfilename.txt"}}, "LONGFILE.NAM", "(longfile.nam)"},
      {{{"readme.text"}}, "README.TEX", "(readme.tex)"},
      {{{"foo."}}, "FOO", "(foo)"},
      {{{".hidden"}, {"."}, {".."}}, ".", "(.)"},
      {{{"a.b.c"}}, "A.B", "(a.b)"},
      {{{"README.TXT"}}, "README", "(readme)"},
      {{}, "X", "(x)"},
  };
  for (const Case& Each : Cases) {
    DirectoryIndex Index(Each.Listing);
    EXPECT_EQ(HostNameFor(Index, Each.Part), Each.Expected) << Each.Part;
  }
}

TEST(DirectoryIndexTest, KeepsOneEntryPerPartWithItsType) {
  std::vector<ListedName> Listing = {{"sub", DirectoryType},
                                     {"SUB", HostRegularFile},
                                     {"Sub", LinkType},
                                     {"a.txt", HostRegularFile},
                                     {"some long name", HostRegularFile}};
  DirectoryIndex Index(Listing);
  EXPECT_EQ(Index.Size(), 1u);  // a.txt needs no entry
  EXPECT_EQ(Index.Find("SUB").Type, HostRegularFile);
  EXPECT_EQ(Index.Find("A.TXT").Type, HostRegularFile);
  EXPECT_FALSE(Index.Find("A.TXT").Listed);
}

TEST(DirectoryIndexTest, AddedEntriesAreFoundAndTakePartInTheChoice) {
  std::vector<ListedName> Listing = {{"b.txt", HostRegularFile}, {"d.txt", HostRegularFile}};
  DirectoryIndex Index(Listing);
  Index.Add("FILES.BBS", HostRegularFile);
  Index.Add("A", DirectoryType);
  Index.Add("Z.TXT", HostRegularFile);
  Index.Add("B.TXT", HostRegularFile);  // Comes before b.txt in byte order.
  Index.Add("d.TXT", HostRegularFile);  // Comes before d.txt in byte order.
  Index.Add("not valid.text", HostRegularFile);
  EXPECT_EQ(HostNameFor(Index, "FILES.BBS"), "FILES.BBS");
  EXPECT_EQ(HostNameFor(Index, "A"), "A");
  EXPECT_EQ(Index.Find("A").Type, DirectoryType);
  EXPECT_EQ(HostNameFor(Index, "Z.TXT"), "Z.TXT");
  EXPECT_EQ(HostNameFor(Index, "B.TXT"), "B.TXT");
  EXPECT_EQ(HostNameFor(Index, "D.TXT"), "d.TXT");
  EXPECT_EQ(Index.Size(), 5u);
}

TEST(DirectoryIndexTest, EveryEntryOfALargeListingAndOfManyAddedIsFound) {
  // Mixed case, so that each needs an entry.
  const auto NameOf = [](int Number) { return "F" + std::to_string(Number) + ".txt"; };
  std::vector<std::string> Names(5000);
  for (int Number = 0; Number < 5000; ++Number)
    Names[static_cast<std::size_t>(Number)] = NameOf(Number);
  std::vector<ListedName> Listing;
  Listing.reserve(Names.size());
  for (const std::string& Name : Names) Listing.push_back({Name, HostRegularFile});
  DirectoryIndex Index(Listing);
  // The table grows more than once while these come in.
  for (int Number = 5000; Number < 20000; ++Number) Index.Add(NameOf(Number), HostRegularFile);
  EXPECT_EQ(Index.Size(), 20000u);
  for (int Number = 0; Number < 20000; ++Number) {
    std::string Part = NameOf(Number);
    for (char& Byte : Part) Byte = static_cast<char>(std::toupper(Byte));
    ASSERT_EQ(HostNameFor(Index, Part), NameOf(Number));
  }
  EXPECT_FALSE(Index.Find("F20000.TXT").Listed);
  // A small listing, kept sorted, takes the hashed form once the entries
  // added make it large.
  DirectoryIndex Grown(std::span<const ListedName>(Listing).first(500));
  EXPECT_FALSE(Grown.Hashed());
  for (int Number = 500; Number < 5000; ++Number) Grown.Add(NameOf(Number), HostRegularFile);
  EXPECT_TRUE(Grown.Hashed());
  EXPECT_EQ(Grown.Size(), 5000u);
  for (int Number = 0; Number < 5000; ++Number) {
    std::string Part = NameOf(Number);
    for (char& Byte : Part) Byte = static_cast<char>(std::toupper(Byte));
    ASSERT_EQ(HostNameFor(Grown, Part), NameOf(Number));
  }
}

// The hashed form against the sorted one: on a listing of many case
// variants of a few hundred parts, of every type, both find the same host
// entry for every part, before and after entries are added; and a bound too
// tight for the table turns the hashed form into the sorted one, which still
// finds everything.
TEST(DirectoryIndexTest, TheHashedFormFindsWhatTheSortedFormFinds) {
  std::mt19937 Random(19);
  const auto Variant = [&Random](int Number) {
    std::string Name = "f" + std::to_string(Number) + ".txt";
    for (char& Byte : Name)
      if (Random() % 2 == 0) Byte = static_cast<char>(std::toupper(Byte));
    return Name;
  };
  const unsigned char Types[] = {HostRegularFile, HostRegularFile, DirectoryType, LinkType,
                                 UnknownType,     DeviceType,      FifoType};
  // Enough parts for the hashed form.
  constexpr int Parts = static_cast<int>(DirectoryIndex::HashedFrom) + 500;
  std::vector<std::string> Names(3 * Parts);
  for (std::size_t Count = 0; Count < Names.size(); ++Count)
    Names[Count] = Variant(static_cast<int>(Count % Parts));
  // A directory holds each spelling once.
  std::set<std::string_view> Spelt;
  std::vector<ListedName> Listing;
  Listing.reserve(Names.size());
  for (std::size_t At = 0; At < Names.size(); ++At)
    if (Spelt.insert(Names[At]).second)
      Listing.push_back({Names[At], Types[At % std::size(Types)]});
  for (const std::size_t Bound :
       {std::size_t{1}, std::size_t{2}, DirectoryIndex::DefaultProbeBound}) {
    SCOPED_TRACE(Bound);
    DirectoryIndex Hashed(Listing, Bound);
    DirectoryIndex Sorted(Listing, 0);
    ASSERT_FALSE(Sorted.Hashed());
    EXPECT_EQ(Hashed.Hashed(), Bound == DirectoryIndex::DefaultProbeBound);
    for (int Round = 0; Round < 2; ++Round) {
      EXPECT_EQ(Hashed.Size(), Sorted.Size());
      for (int Number = 0; Number < Parts + 800; ++Number) {
        const std::string Part = "F" + std::to_string(Number) + ".TXT";
        const HostEntry FromHashed = Hashed.Find(Part);
        const HostEntry FromSorted = Sorted.Find(Part);
        ASSERT_EQ(HostNameFor(Hashed, Part), HostNameFor(Sorted, Part));
        ASSERT_EQ(FromHashed.Type, FromSorted.Type) << Part;
      }
      // Added entries: new parts, and variants that win or lose.
      for (int Number = Parts - 200; Number < Parts + 600; ++Number) {
        const std::string Name = Variant(Number);
        Hashed.Add(Name, HostRegularFile);
        Sorted.Add(Name, HostRegularFile);
      }
    }
  }
}

// The shape filter in front of the sorted search turns away no part that
// the search finds: on small listings of random names (all types, any
// case, shapes shared), Find gives what FindBySearch gives for every listed
// part, its variants and random parts, before and after entries are added.
TEST(DirectoryIndexTest, TheShapeFilterTurnsAwayNoPartTheSearchFinds) {
  std::mt19937 Random(23);
  const std::string Bytes = "abcxyzABCXYZ019_-~\x80\xe9";
  const auto RandomName = [&] {
    std::string Name(1 + Random() % 8, ' ');
    for (char& Byte : Name) Byte = Bytes[Random() % Bytes.size()];
    if (Random() % 2 == 0) Name += "." + std::string(1 + Random() % 3, Bytes[Random() % 6]);
    return Name;
  };
  const auto DosPartOf = [](std::string Name) {
    for (char& Byte : Name)
      Byte = static_cast<char>(std::toupper(static_cast<unsigned char>(Byte)));
    return Name;
  };
  const unsigned char Types[] = {HostRegularFile, DirectoryType, LinkType, UnknownType};
  for (int Round = 0; Round < 200; ++Round) {
    std::vector<std::string> Names;
    for (std::size_t Count = Random() % 60; Count > 0; --Count) Names.push_back(RandomName());
    std::set<std::string_view> Spelt;
    std::vector<ListedName> Listing;
    for (const std::string& Name : Names)
      if (Spelt.insert(Name).second) Listing.push_back({Name, Types[Random() % 4]});
    DirectoryIndex Index(Listing);
    ASSERT_FALSE(Index.Hashed());
    for (int Added = 0; Added < 2; ++Added) {
      std::vector<std::string> Parts;
      Parts.reserve(Names.size() + 100);
      for (const std::string& Name : Names) Parts.push_back(DosPartOf(Name));
      for (int Count = 0; Count < 100; ++Count) Parts.push_back(DosPartOf(RandomName()));
      for (const std::string& Part : Parts) {
        char Upper[12];
        if (!UpperCaseComponent(Part, Upper)) continue;
        const HostEntry Filtered = Index.Find(Part);
        const HostEntry Searched = Index.FindBySearch(Part);
        ASSERT_EQ(Filtered.Name, Searched.Name) << Part;
        ASSERT_EQ(Filtered.Type, Searched.Type) << Part;
        ASSERT_EQ(Filtered.Listed, Searched.Listed) << Part;
      }
      for (int Count = 0; Count < 5; ++Count) {
        Names.push_back(RandomName());
        Index.Add(Names.back(), Types[Random() % 4]);
      }
    }
  }
}

// The work of building and searching, counted in comparisons: the same for
// a family of names chosen to share one hash-like fold as for ordinary
// names, and within n log n.
TEST(DirectoryIndexTest, CraftedNamesCostNoMoreComparisonsThanOrdinaryOnes) {
  constexpr std::size_t Count = 20000;
  const std::vector<std::string> Crafted = CollidingNames(Count);
  ASSERT_EQ(Crafted.size(), Count);
  for (const std::string& Name : Crafted) {
    ASSERT_EQ(FoldOfKey(Name), FoldOfKey(Crafted[0])) << "the family shares one fold";
    char Upper[12];
    ASSERT_TRUE(UpperCaseComponent(Name, Upper)) << "and is made of valid 8.3 parts";
  }
  std::vector<std::string> Ordinary;
  for (std::size_t Number = 0; Number < Count; ++Number)
    Ordinary.push_back("F" + std::to_string(Number) + ".ZIP");
  const double Log = std::log2(static_cast<double>(Count));
  std::size_t Work[2][2] = {};  // building, searching; ordinary, crafted
  for (const bool IsCrafted : {false, true}) {
    SCOPED_TRACE(IsCrafted ? "crafted" : "ordinary");
    const std::vector<std::string>& Names = IsCrafted ? Crafted : Ordinary;
    std::vector<ListedName> Listing;
    Listing.reserve(Names.size());
    for (const std::string& Name : Names) Listing.push_back({Name, HostRegularFile});
    const DirectoryIndex Index(Listing);
    EXPECT_TRUE(Index.Hashed()) << "no probe ran past the bound";
    const std::size_t Built = Index.Comparisons();
    for (const std::string& Name : Names) ASSERT_TRUE(Index.Find(Name).Listed) << Name;
    Work[0][IsCrafted] = Built;
    Work[1][IsCrafted] = Index.Comparisons() - Built;
    EXPECT_LE(static_cast<double>(Work[0][IsCrafted]), 4 * Count * Log);
    EXPECT_LE(static_cast<double>(Work[1][IsCrafted]), Count * (Log + 2));
  }
  EXPECT_LE(Work[0][1], Work[0][0] * 3 / 2);
  EXPECT_LE(Work[1][1], Work[1][0] * 3 / 2);
}

}  // namespace
}  // namespace quarnel
