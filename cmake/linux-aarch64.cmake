# Cross-compiles the program for 64-bit ARM Linux (Debian's arm64) with
# Debian's g++-aarch64-linux-gnu; the tests run under qemu-aarch64:
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/linux-aarch64.cmake
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(QUARNEL_CROSS_TRIPLET aarch64-linux-gnu)
set(QUARNEL_QEMU_NAME qemu-aarch64)
set(QUARNEL_DEBIAN_ARCHITECTURE arm64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
