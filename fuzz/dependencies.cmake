# The fuzz build's libxmp: compiled with the fuzzers' coverage and sanitizers by
# scripts/install-fuzz-deps, so that the module fuzzer sees into the loaders and the player.
set(VELK_FUZZ_DEPS "${PROJECT_SOURCE_DIR}/build-fuzz/deps" CACHE PATH "libxmp built for the fuzzers")
if(NOT EXISTS "${VELK_FUZZ_DEPS}/lib/libxmp.a")
  message(FATAL_ERROR "no libxmp for the fuzzers in ${VELK_FUZZ_DEPS}: run scripts/install-fuzz-deps")
endif()
add_library(PkgConfig::XMP STATIC IMPORTED)
set_target_properties(PkgConfig::XMP PROPERTIES
  IMPORTED_LOCATION "${VELK_FUZZ_DEPS}/lib/libxmp.a"
  INTERFACE_INCLUDE_DIRECTORIES "${VELK_FUZZ_DEPS}/include")
