# 64-bit IBM Z Linux, which stores integers big-end first.
set(cross_processor s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
