# What the Windows build links: zlib, libpng, libxmp and SDL2 built static for
# x86_64-w64-mingw32 by scripts/install-windows-deps into VELK_WINDOWS_DEPS, under the names the
# native build finds them by; and the compiler's own libraries linked in, so that the programs
# import only Windows' DLLs.
if(NOT EXISTS "${VELK_WINDOWS_DEPS}/done")
  message(FATAL_ERROR "no libraries for Windows in '${VELK_WINDOWS_DEPS}': run scripts/install-windows-deps")
endif()
add_link_options(-static)

add_library(ZLIB::ZLIB STATIC IMPORTED)
set_target_properties(ZLIB::ZLIB PROPERTIES
  IMPORTED_LOCATION "${VELK_WINDOWS_DEPS}/lib/libz.a"
  INTERFACE_INCLUDE_DIRECTORIES "${VELK_WINDOWS_DEPS}/include")

add_library(PNG::PNG STATIC IMPORTED)
set_target_properties(PNG::PNG PROPERTIES
  IMPORTED_LOCATION "${VELK_WINDOWS_DEPS}/lib/libpng16.a"
  INTERFACE_INCLUDE_DIRECTORIES "${VELK_WINDOWS_DEPS}/include/libpng16"
  INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)

add_library(PkgConfig::XMP STATIC IMPORTED)
set_target_properties(PkgConfig::XMP PROPERTIES
  IMPORTED_LOCATION "${VELK_WINDOWS_DEPS}/lib/libxmp.a"
  INTERFACE_INCLUDE_DIRECTORIES "${VELK_WINDOWS_DEPS}/include"
  # Without it xmp.h declares every function as imported from a DLL.
  INTERFACE_COMPILE_DEFINITIONS BUILDING_STATIC)

# SDL's own static target, without SDL2main or -mwindows: our programs are console programs
# with a main of their own.
find_package(SDL2 REQUIRED CONFIG PATHS "${VELK_WINDOWS_DEPS}" NO_DEFAULT_PATH)
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL2 PROPERTIES
  INTERFACE_LINK_LIBRARIES SDL2::SDL2-static
  INTERFACE_COMPILE_DEFINITIONS SDL_MAIN_HANDLED)

find_package(Threads REQUIRED)
set(XXHASH_INCLUDE_DIR "${VELK_WINDOWS_DEPS}/include")  # header-only, copied by the same script
