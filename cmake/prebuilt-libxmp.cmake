# velk_prebuilt_libxmp(DIR WHAT SCRIPT): libxmp as one of our scripts built it into DIR (for wasm,
# for the fuzzers), under the name the native build finds Debian's by.
function(velk_prebuilt_libxmp dir what script)
  if(NOT EXISTS "${dir}/lib/libxmp.a")
    message(FATAL_ERROR "no libxmp ${what} in ${dir}: run ${script}")
  endif()
  add_library(PkgConfig::XMP STATIC IMPORTED)
  set_target_properties(PkgConfig::XMP PROPERTIES
    IMPORTED_LOCATION "${dir}/lib/libxmp.a"
    INTERFACE_INCLUDE_DIRECTORIES "${dir}/include")
endfunction()
