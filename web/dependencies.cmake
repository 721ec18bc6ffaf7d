# What the browser build links besides the show: libxmp compiled for wasm by
# scripts/install-web-deps into VELK_WEB_DEPS, under the name the native build finds it by.
set(VELK_WEB_DEPS "${PROJECT_SOURCE_DIR}/build-web/deps" CACHE PATH "libxmp built for wasm")
if(NOT EXISTS "${VELK_WEB_DEPS}/lib/libxmp.a")
  message(FATAL_ERROR "no libxmp for wasm in ${VELK_WEB_DEPS}: run scripts/install-web-deps")
endif()
add_library(PkgConfig::XMP STATIC IMPORTED)
set_target_properties(PkgConfig::XMP PROPERTIES
  IMPORTED_LOCATION "${VELK_WEB_DEPS}/lib/libxmp.a"
  INTERFACE_INCLUDE_DIRECTORIES "${VELK_WEB_DEPS}/include"
  # Without it xmp.h declares its functions for a shared library's import.
  INTERFACE_COMPILE_DEFINITIONS XMP_SYM_VISIBILITY)
# xxhash.h, copied beside it by the same script: the frame hash uses it header-only.
set(XXHASH_INCLUDE_DIR "${VELK_WEB_DEPS}/include")
