# 32-bit x86 Linux (Debian's i386).
set(cross_processor i686)
set(cross_qemu i386)
set(cross_triplet i686-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
