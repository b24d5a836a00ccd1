# LBCV_FUZZ=ON builds the libFuzzer targets of tests/fuzz, and the libraries
# with the coverage they steer by. It needs clang and LBCV_SANITIZE (the fuzz preset).
option(LBCV_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
if(LBCV_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "LBCV_FUZZ needs clang: use the fuzz preset")
endif()
