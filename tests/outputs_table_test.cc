// The table of what each end of a run leaves is written twice, in the
// README and in the manual: both must say the same, row by row.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace quarnel {
namespace {

using Table = std::vector<std::vector<std::string>>;

std::vector<std::string> LinesOf(const std::string& Name) {
  std::ifstream File(std::string(QUARNEL_SOURCE_DIR) + "/" + Name);
  std::vector<std::string> Lines;
  for (std::string Line; std::getline(File, Line);) Lines.push_back(Line);
  return Lines;
}

// Markup dropped, blanks run together.
std::string Plain(std::string Text) {
  for (const auto& [Markup, Meant] :
       {std::pair<std::string, std::string>{"`", ""}, {"\\-", "-"}, {"\\(dq", "\""}, {"\\%", ""}})
    for (std::size_t At; (At = Text.find(Markup)) != std::string::npos;)
      Text.replace(At, Markup.size(), Meant);
  Text = std::regex_replace(Text, std::regex("\\s+"), " ");
  return std::regex_replace(Text, std::regex("^ | $"), "");
}

// The Markdown table under the heading.
Table ReadmeTable() {
  const std::vector<std::string> Lines = LinesOf("README.md");
  Table Rows;
  bool InSection = false;
  for (const std::string& Line : Lines) {
    if (Line.starts_with("## ")) InSection = Line.starts_with("## What the outputs hold");
    if (!InSection || !Line.starts_with("| ")) continue;
    std::vector<std::string> Cells;
    std::stringstream Row(Line.substr(2, Line.size() - 4));
    for (std::string Cell; std::getline(Row, Cell, '|');) Cells.push_back(Plain(Cell));
    Rows.push_back(Cells);
  }
  return Rows;
}

// The tbl table of the section: cells parted by |, a cell of many lines
// between T{ and T}.
Table ManualTable() {
  const std::vector<std::string> Lines = LinesOf("man/quarnel.1.in");
  Table Rows;
  std::vector<std::string> Cells;
  std::string Block;
  bool InSection = false, InTable = false, InBody = false, InBlock = false;
  auto TakeCells = [&](const std::string& Segment) {
    std::stringstream Pieces(Segment);
    for (std::string Piece; std::getline(Pieces, Piece, '|');) {
      if (Piece == "T{") {
        InBlock = true;
        Block.clear();
      } else {
        Cells.push_back(Plain(Piece));
      }
    }
  };
  for (const std::string& Line : Lines) {
    if (Line.starts_with(".SH ")) InSection = Line == ".SH WHAT THE OUTPUTS HOLD";
    if (!InSection) continue;
    if (Line == ".TS") InTable = true;
    if (Line == ".TE") break;
    if (!InTable || Line == ".TS") continue;
    if (!InBody) {  // the options and the formats, up to the one that ends in "."
      InBody = Line.ends_with(".");
      continue;
    }
    if (InBlock && !Line.starts_with("T}")) {
      Block += Line + " ";
      continue;
    }
    if (InBlock) {
      InBlock = false;
      Cells.push_back(Plain(Block));
      if (Line.size() > 3) TakeCells(Line.substr(3));  // past "T}|"
    } else {
      TakeCells(Line);
    }
    if (!InBlock) Rows.push_back(std::exchange(Cells, {}));
  }
  return Rows;
}

TEST(OutputsTable, TheReadmeAndTheManualSayTheSame) {
  const Table Readme = ReadmeTable();
  const Table Manual = ManualTable();
  ASSERT_GE(Readme.size(), 5u) << "the README's table is found";
  for (const auto& Row : Readme) EXPECT_EQ(Row.size(), 2u) << testing::PrintToString(Row);
  EXPECT_EQ(Manual, Readme);
}

}  // namespace
}  // namespace quarnel
