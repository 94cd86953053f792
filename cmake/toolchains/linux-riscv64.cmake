# 64-bit RISC-V Linux (Debian's riscv64).
set(cross_processor riscv64)
set(cross_triplet riscv64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
