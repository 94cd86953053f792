# 64-bit ARM Linux (Debian's arm64), where char is unsigned.
set(cross_processor aarch64)
set(cross_triplet aarch64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
