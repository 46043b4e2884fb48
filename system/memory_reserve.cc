#include "system/memory_reserve.h"

#include <cstdlib>

namespace quarnel {
namespace {

void* Reserve = nullptr;

void GiveBackReserve() {
  if (Reserve == nullptr) throw std::bad_alloc();
  std::free(Reserve);
  Reserve = nullptr;
  // Not retried: the reserve is for the failure's way out, not for the step
  // that asked for too much.
  throw std::bad_alloc();
}

}  // namespace

// Taken with malloc, which the runtime's exceptions are allocated from; a
// reserve that cannot be had leaves the program as it would be without one.
MemoryReserve::MemoryReserve(std::size_t Bytes) : Previous_(std::set_new_handler(GiveBackReserve)) {
  Reserve = std::malloc(Bytes);
}

MemoryReserve::~MemoryReserve() {
  std::set_new_handler(Previous_);
  std::free(Reserve);
  Reserve = nullptr;
}

bool MemoryReserve::Held() { return Reserve != nullptr; }

}  // namespace quarnel
