# Cross-builds for 64-bit ARM (the phones' processor) from an x86-64 Debian machine, against the
# arm64 halves of the libraries that Debian's multiarch installs beside the native ones
# (`scripts/setup --arm64`). Programs built with it run here under qemu-aarch64.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CITYBREAK_TRIPLET aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${CITYBREAK_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${CITYBREAK_TRIPLET}-g++)
# Multiarch puts the arm64 libraries in /usr/lib/aarch64-linux-gnu under the ordinary root, so the
# root stays "/" and the library architecture picks the folder.
set(CMAKE_LIBRARY_ARCHITECTURE ${CITYBREAK_TRIPLET})
set(CMAKE_FIND_ROOT_PATH /usr/${CITYBREAK_TRIPLET} /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads only the arm64 .pc files (and the architecture-free ones).
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${CITYBREAK_TRIPLET}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# ctest and gtest_discover_tests run the test programs through qemu. Debian's multiarch arm64 libc
# puts the loader at /lib/ld-linux-aarch64.so.1, so the host's own root is the right prefix.
find_program(CITYBREAK_QEMU NAMES qemu-aarch64-static qemu-aarch64)
if(CITYBREAK_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CITYBREAK_QEMU} -L /)
endif()
