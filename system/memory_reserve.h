#ifndef QUARNEL_SYSTEM_MEMORY_RESERVE_H
#define QUARNEL_SYSTEM_MEMORY_RESERVE_H

// The memory reserve, so that a run that runs out of memory still ends with its report.

#include <cstddef>
#include <new>

namespace quarnel {

// Memory held back for the end of a run that has run out of it. Once memory
// is exhausted, even the exception that reports it needs a little, and so
// do the failure route, the failure screen and the report; without it the
// runtime could only terminate the program. The first allocation that fails
// gives the reserve back and throws std::bad_alloc, so that what follows has
// room; a later one throws as usual. Only one reserve exists at a time; the
// previous new handler comes back when it ends.
class MemoryReserve {
 public:
  explicit MemoryReserve(std::size_t Bytes);
  ~MemoryReserve();
  MemoryReserve(const MemoryReserve&) = delete;
  MemoryReserve& operator=(const MemoryReserve&) = delete;

  // Whether the reserve is still held (no allocation has failed yet).
  static bool Held();

 private:
  std::new_handler Previous_;
};

}  // namespace quarnel

#endif
