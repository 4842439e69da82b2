# Toolchain for the 32-bit x86 build on a 64-bit Debian machine: the
# system's compiler with -m32 (g++-multilib) against Debian's multiarch
# i386 packages (Qt 6, SQLite, OpenSSL, GoogleTest under /usr/lib/i386-linux-gnu).
# libpq is not multiarch, so the build leaves the PostgreSQL driver out.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)

set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT "-m32")
set(CMAKE_CXX_FLAGS_INIT "-m32")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-m32")

# pkg-config and find_package see the i386 libraries only.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig")
set(CMAKE_PREFIX_PATH "/usr/lib/i386-linux-gnu/cmake")
set(CMAKE_IGNORE_PREFIX_PATH "/usr/lib/x86_64-linux-gnu")

# How the build's 32-bit programs run (test discovery, CTest): directly when
# the kernel runs 32-bit code, else under user-mode emulation, e.g.
# qemu-i386 (scripts/i386.sh chooses).
set(R01_I386_EMULATOR "" CACHE STRING "Runs 32-bit x86 programs (empty: the kernel runs them)")
set(CMAKE_CROSSCOMPILING_EMULATOR "${R01_I386_EMULATOR}")

set(R01_WITH_POSTGRESQL OFF CACHE BOOL "libpq is not multiarch: no PostgreSQL driver in the 32-bit build")
