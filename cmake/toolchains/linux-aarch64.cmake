# 64-bit ARM Linux (Debian's arm64).
set(cross_processor aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
