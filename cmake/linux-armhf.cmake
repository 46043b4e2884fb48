# Cross-compiles the program for 32-bit ARM Linux with hardware floating
# point (Debian's armhf) with Debian's g++-arm-linux-gnueabihf; the tests
# run under qemu-arm:
#   cmake -S . -B build-armhf -DCMAKE_TOOLCHAIN_FILE=cmake/linux-armhf.cmake
set(CMAKE_SYSTEM_PROCESSOR arm)
set(QUARNEL_CROSS_TRIPLET arm-linux-gnueabihf)
set(QUARNEL_QEMU_NAME qemu-arm)
set(QUARNEL_DEBIAN_ARCHITECTURE armhf)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
