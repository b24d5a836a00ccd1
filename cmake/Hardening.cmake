# LBCV_HARDEN (on by default) builds as Debian builds its packages (dpkg-buildflags,
# hardening=+all): the C library's checked variants of memcpy, read and their kin,
# a canary in every function with an array or a local whose address is taken, stack
# clash probes, position-independent programs, and the relocations bound at start-up
# and then made read-only. The sanitizer builds go without: they instrument the same
# calls and the stack in their own way, and their Debug builds have no optimizer for
# the checked variants to work with.
option(LBCV_HARDEN "Build with the hardening flags of Debian's packages" ON)
# LBCV_HARDENED tells the package's test what to expect in the programs: OFF, or the
# compiler that hardened them (clang puts in the checked variants more rarely than g++).
if(NOT LBCV_HARDEN OR LBCV_SANITIZE OR LBCV_TSAN)
  set(LBCV_HARDENED OFF CACHE INTERNAL "")
  return()
endif()
set(LBCV_HARDENED ${CMAKE_CXX_COMPILER_ID} CACHE INTERNAL "")

include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
# Undefined first: a compiler that defines it already would warn of the redefinition.
add_compile_options($<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE>
                    $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>
                    -fstack-protector-strong
                    -fstack-clash-protection)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i.86)$")
  # Indirect branch tracking and shadow stacks, where the processor has them.
  add_compile_options(-fcf-protection)
endif()
add_link_options(LINKER:-z,relro LINKER:-z,now)
