# Builds the program as one WebAssembly module for WASI (wasm32-wasi), with
# clang, lld and Debian's wasi-libc and libc++ for wasm32. A cross build:
# its tests run under node's WASI, through tests/wasi/run-module.cjs.
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
# Debian's C++ runtime for wasm32 has no exceptions to throw; newer clang
# would emit throws that nothing links.
set(CMAKE_CXX_FLAGS_INIT -fno-exceptions)
# Platform/WASI.cmake, which CMake before 3.29 lacks, comes from the project.
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/../wasi)
set(CMAKE_CROSSCOMPILING_EMULATOR node ${CMAKE_CURRENT_LIST_DIR}/../../tests/wasi/run-module.cjs)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_FIND_ROOT_PATH /usr/lib/wasm32-wasi)
