# 32-bit ARM Linux with hardware floating point (Debian's armhf), as on a
# Raspberry Pi's 32-bit system.
set(cross_processor armv7l)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
