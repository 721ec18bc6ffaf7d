# Cross-building for 64-bit Windows on Debian with mingw-w64 (posix threads):
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/windows-x64.cmake \
#         -DVELK_WINDOWS_DEPS=<the directory scripts/install-windows-deps prints>
# The programs the build runs (velk-data making our data, the tests and their discovery) run
# under Wine, in a Wine prefix of the build's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# The release zip's layout: the programs at the top, our data in share/velk beside them.
set(CMAKE_INSTALL_BINDIR . CACHE PATH "")

set(VELK_WINDOWS_DEPS "" CACHE PATH "zlib, libpng, libxmp and SDL2 built for Windows by scripts/install-windows-deps")
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${VELK_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/with-wine ${CMAKE_BINARY_DIR}/wine)
