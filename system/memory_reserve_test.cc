#include "system/memory_reserve.h"

#include <gtest/gtest.h>

namespace quarnel {
namespace {

// What operator new does when memory has run out: it calls the new handler
// (asked for directly here, as a real exhaustion would upset sanitizers).
void MemoryRunsOut() { std::get_new_handler()(); }

TEST(MemoryReserve, TheFirstFailureGivesItBackAndEveryFailureThrows) {
  const std::new_handler Before = std::get_new_handler();
  {
    const MemoryReserve Reserve(64 * 1024);
    EXPECT_TRUE(MemoryReserve::Held());
    EXPECT_THROW(MemoryRunsOut(), std::bad_alloc);
    EXPECT_FALSE(MemoryReserve::Held()) << "given back for the way out";
    EXPECT_THROW(MemoryRunsOut(), std::bad_alloc) << "and without it, still an exception";
  }
  EXPECT_EQ(std::get_new_handler(), Before);
}

}  // namespace
}  // namespace quarnel
