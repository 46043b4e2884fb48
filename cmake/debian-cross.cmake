# What the two ARM toolchain files share: Debian's cross compiler for the
# triplet QUARNEL_CROSS_TRIPLET, the foreign architecture's libraries from
# its multiarch folders (dpkg --add-architecture, libncurses-dev:ARCH,
# libgtest-dev:ARCH), and the tests run by qemu's user-mode emulator.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${QUARNEL_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${QUARNEL_CROSS_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${QUARNEL_CROSS_TRIPLET})

# No find root: Debian keeps the foreign libraries in /usr/lib/TRIPLET, not
# under /usr/TRIPLET, and CMAKE_LIBRARY_ARCHITECTURE sends find_library and
# find_package there before the plain folders, which hold none of them.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

# The emulator, taking the loader and the libraries from where the foreign
# architecture's own packages put them (libc6:ARCH), as on the board itself.
# Not the cross C library's loader under /usr/TRIPLET: it finds the
# libraries through the system's cache, so it would run with the C library
# of libc6:ARCH, of another build, and a forked child then spins in the C
# library for good. binfmt_misc is not always mounted, so nothing may count
# on the kernel starting a foreign program: CTest and the tests that start
# the program go through this.
find_program(QUARNEL_QEMU NAMES ${QUARNEL_QEMU_NAME} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUARNEL_QEMU};-L;/)
