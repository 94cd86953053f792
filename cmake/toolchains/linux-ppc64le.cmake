# 64-bit little-endian POWER Linux (Debian's ppc64el).
set(cross_processor ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
