#include "system/memory_reserve.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>

namespace quarnel {
namespace {

// An allocation that can never succeed stands for memory that has run out.
void* AskForTooMuch() {
  volatile std::size_t Bytes = std::numeric_limits<std::ptrdiff_t>::max() / 2;
  return ::operator new(Bytes);
}

TEST(MemoryReserve, TheFirstFailureGivesItBackAndEveryFailureThrows) {
  const std::new_handler Before = std::get_new_handler();
  {
    const MemoryReserve Reserve(64 * 1024);
    EXPECT_TRUE(MemoryReserve::Held());
    EXPECT_THROW(AskForTooMuch(), std::bad_alloc);
    EXPECT_FALSE(MemoryReserve::Held()) << "given back for the way out";
    EXPECT_THROW(AskForTooMuch(), std::bad_alloc) << "and without it, still an exception";
  }
  EXPECT_EQ(std::get_new_handler(), Before);
}

}  // namespace
}  // namespace quarnel
