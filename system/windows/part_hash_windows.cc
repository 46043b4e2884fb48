#include "system/dos/part_hash.h"

#include <windows.h>

#include <random>

// The run's hash key on Windows, from the C library's random source (rand_s).
namespace quarnel {
namespace {

PartHashKey DrawnKey() {
  PartHashKey Key;
  try {
    std::random_device Source;
    Key.K0 = std::uint64_t{Source()} << 32 | Source();
    Key.K1 = std::uint64_t{Source()} << 32 | Source();
    return Key;
  } catch (const std::exception&) {
    LARGE_INTEGER Now{};
    QueryPerformanceCounter(&Now);
    Key.K0 = static_cast<std::uint64_t>(Now.QuadPart);
    Key.K1 = GetCurrentProcessId() ^ reinterpret_cast<std::uintptr_t>(&Now);
    return Key;
  }
}

}  // namespace

const PartHashKey& RunHashKey() {
  static const PartHashKey Key = DrawnKey();
  return Key;
}

}  // namespace quarnel
