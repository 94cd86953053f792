# 64-bit and 32-bit Windows differ only in the compiler prefix.
set(mingw_arch i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
