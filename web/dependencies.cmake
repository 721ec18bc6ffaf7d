# What the browser build links besides the show: libxmp compiled for wasm by
# scripts/install-web-deps into VELK_WEB_DEPS, under the name the native build finds it by.
include(cmake/prebuilt-libxmp.cmake)
set(VELK_WEB_DEPS "${PROJECT_SOURCE_DIR}/build-web/deps" CACHE PATH "libxmp built for wasm")
velk_prebuilt_libxmp("${VELK_WEB_DEPS}" "for wasm" scripts/install-web-deps)
# Without it xmp.h declares its functions for a shared library's import.
set_property(TARGET PkgConfig::XMP PROPERTY INTERFACE_COMPILE_DEFINITIONS XMP_SYM_VISIBILITY)
# xxhash.h, copied beside it by the same script: the frame hash uses it header-only.
set(XXHASH_INCLUDE_DIR "${VELK_WEB_DEPS}/include")
