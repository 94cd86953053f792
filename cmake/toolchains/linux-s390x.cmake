# 64-bit IBM Z Linux, which stores integers big-end first.
set(cross_processor s390x)
set(cross_triplet s390x-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
