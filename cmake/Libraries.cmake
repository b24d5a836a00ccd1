# lbcv_library(target): what every library of the program's layers shares. A
# file names its includes from the source root ("console/screen.h"), so the
# folder of a header is its layer; tests/layers_test.py keeps the layers apart.
function(lbcv_library target)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  lbcv_set_warnings(${target})
  if(LBCV_FUZZ)
    # Coverage for the fuzzers' guidance, without libFuzzer's main.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()
