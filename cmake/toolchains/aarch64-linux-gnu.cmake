# Cross build for 64-bit Arm Linux (arm64, aarch64) with Debian's cross
# compiler (g++-aarch64-linux-gnu) against Debian's arm64 packages installed
# beside the native ones (multiarch: scripts/setup --arch arm64).
#
#   cmake --preset arm64-release    (or -DCMAKE_TOOLCHAIN_FILE=<this file>)
#
# Programs built here run under qemu-user: CMake puts the emulator in front
# of every test, of the test discovery that runs each test binary at build
# time, and of the build-time tools. No binfmt handler is needed.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Debian's multiarch folders: libraries and CMake package files under
# /usr/lib/aarch64-linux-gnu, headers shared in /usr/include.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# pkg-config sees the arm64 .pc files only (uuid).
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# With libc6:arm64 installed (the arm64 packages bring it) the arm64 loader
# is at /lib and qemu finds every library where an arm64 Debian system keeps
# it; without it, the cross compiler's own C library folder.
find_program(FROGPET_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64 REQUIRED)
if(EXISTS /lib/ld-linux-aarch64.so.1)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${FROGPET_QEMU_AARCH64})
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${FROGPET_QEMU_AARCH64} -L /usr/aarch64-linux-gnu)
endif()
