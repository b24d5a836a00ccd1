# Warnings for every target of the project; LBCV_WERROR turns them into errors (CI sets it).
function(lbcv_set_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall                   # the common mistakes: unused values, missing returns, bad printf
    -Wextra                 # more: unused parameters, missing field initialisers, empty bodies
    -Wpedantic              # standard C++20 only, no GNU extensions (CMAKE_CXX_EXTENSIONS is off)
    -Wshadow                # a local hiding a member or an outer local
    -Wconversion            # silent narrowing between integer and floating types
    -Wsign-conversion       # silent signed/unsigned mix-ups in sizes and counts
    -Wold-style-cast        # casts must say which kind they are
    -Wnon-virtual-dtor      # a class with virtual calls but no virtual destructor (the seam's fakes)
    -Woverloaded-virtual    # an override that misses by its signature and hides the base's call
    -Wnull-dereference      # a path on which the optimiser sees a null pointer dereferenced
    -Wdouble-promotion      # a float silently widened to double where a float was meant
    -Wformat=2              # printf-style formats checked, and non-literal formats flagged
    -Wimplicit-fallthrough) # a switch case that runs into the next one without saying so
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 at -O3 reports string concatenation inside libstdc++ as an
    # overlapping memcpy (GCC bug 105329, a false positive).
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(LBCV_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
