# LBCV_SANITIZE=ON builds everything with AddressSanitizer and UndefinedBehaviorSanitizer;
# any report ends the process, so a test that triggers one fails.
option(LBCV_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(LBCV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# LBCV_TSAN=ON builds everything with ThreadSanitizer, for the tests of the output
# channel's writer thread (the tsan preset); it excludes LBCV_SANITIZE.
option(LBCV_TSAN "Build with ThreadSanitizer" OFF)
if(LBCV_TSAN)
  if(LBCV_SANITIZE)
    message(FATAL_ERROR "LBCV_TSAN and LBCV_SANITIZE cannot be combined")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
