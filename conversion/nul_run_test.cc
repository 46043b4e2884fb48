#include "conversion/nul_run.h"

#include <gtest/gtest.h>

#include <string>

namespace quarnel {
namespace {

// Every run length up to a few blocks, ended by a byte at every place of a
// word, or by the end of the buffer, from every alignment.
TEST(NulRunTest, TheBlockwiseSkipEndsWhereTheBytewiseOneDoes) {
  for (std::size_t Offset = 0; Offset < 8; ++Offset) {
    for (std::size_t Run = 0; Run < 140; ++Run) {
      for (const bool Ended : {true, false}) {
        std::string Buffer(Offset + Run + 40, 'x');
        Buffer.replace(Offset, Run, Run, '\0');
        const char* From = Buffer.data() + Offset;
        const char* End = Ended ? Buffer.data() + Buffer.size() : From + Run;
        EXPECT_EQ(EndOfNulRun(From, End), EndOfNulRunByBytes(From, End))
            << "offset " << Offset << ", run " << Run << (Ended ? "" : ", to the end");
        EXPECT_EQ(EndOfNulRun(From, End), From + Run);
      }
    }
  }
}

}  // namespace
}  // namespace quarnel
