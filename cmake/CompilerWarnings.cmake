# Warnings for every target of the project; LBCV_WERROR turns them into errors (CI sets it).
function(lbcv_set_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall
    -Wextra
    -Wpedantic
    -Wshadow            # a local hiding a member or an outer local
    -Wconversion        # silent narrowing between integer and floating types
    -Wsign-conversion   # silent signed/unsigned mix-ups in sizes and counts
    -Wold-style-cast    # casts must say which kind they are
    -Wnon-virtual-dtor
    -Woverloaded-virtual
    -Wnull-dereference
    -Wdouble-promotion
    -Wformat=2
    -Wimplicit-fallthrough)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 at -O3 reports string concatenation inside libstdc++ as an
    # overlapping memcpy (GCC bug 105329, a false positive).
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(LBCV_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
