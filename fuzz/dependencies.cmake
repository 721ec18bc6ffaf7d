# The fuzz build's libxmp: compiled with the fuzzers' coverage and sanitizers by
# scripts/install-fuzz-deps, so that the module fuzzer sees into the loaders and the player.
include(cmake/prebuilt-libxmp.cmake)
set(VELK_FUZZ_DEPS "${PROJECT_SOURCE_DIR}/build-fuzz/deps" CACHE PATH "libxmp built for the fuzzers")
velk_prebuilt_libxmp("${VELK_FUZZ_DEPS}" "for the fuzzers" scripts/install-fuzz-deps)
