# 32-bit x86 Linux (Debian's i386).
set(cross_processor i686)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
