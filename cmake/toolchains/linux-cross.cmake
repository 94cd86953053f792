# Cross-compiles the Linux program with Debian's cross toolchain for the
# processor and GNU triplet in cross_processor and cross_triplet, which the
# toolchain file of each architecture sets before it includes this one.
# The built program runs under qemu-user (qemu-<cross_qemu>, where the
# emulator's name is not the processor's) with the toolchain's libraries.
if(NOT DEFINED cross_triplet)
  message(FATAL_ERROR "linux-cross.cmake is shared by the Linux toolchain files and names no architecture: "
                      "give the file of an architecture, such as linux-aarch64.cmake")
endif()
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${cross_processor})
set(CMAKE_C_COMPILER ${cross_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${cross_triplet}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${cross_triplet})
if(NOT DEFINED cross_qemu)
  set(cross_qemu ${cross_processor})
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${cross_qemu} -L /usr/${cross_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
