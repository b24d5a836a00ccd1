# What the cross toolchains share: Debian's cross compilers for LBCV_CROSS_TRIPLET,
# its target libraries under /usr/<triplet>, and qemu-user with that root as the
# emulator, so that ctest runs the target's test programs (and the test discovery)
# on this machine.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${LBCV_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${LBCV_CROSS_TRIPLET}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${LBCV_CROSS_TRIPLET})
# Headers, libraries and packages come from the target's root, the tools (python3) from this machine.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${CMAKE_SYSTEM_PROCESSOR} -L /usr/${LBCV_CROSS_TRIPLET})
