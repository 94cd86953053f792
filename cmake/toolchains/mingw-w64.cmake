# Cross-compiles the Windows console program with Debian's mingw-w64 for
# the architecture in mingw_arch, which the toolchain file of each
# architecture sets before it includes this one.
if(NOT DEFINED mingw_arch)
  message(FATAL_ERROR "mingw-w64.cmake is shared by the Windows toolchain files and names no architecture: "
                      "give mingw-w64-x86_64.cmake or mingw-w64-i686.cmake")
endif()
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${mingw_arch})
set(CMAKE_C_COMPILER ${mingw_arch}-w64-mingw32-gcc)
set(CMAKE_CXX_COMPILER ${mingw_arch}-w64-mingw32-g++)
set(CMAKE_RC_COMPILER ${mingw_arch}-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_arch}-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
