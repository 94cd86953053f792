# WASI for a CMake that does not know it: a program links statically, with
# no shared libraries to look for. (The module's .wasm suffix is set by
# the project, as a newer CMake's own WASI file sets none.)
set(CMAKE_STATIC_LIBRARY_PREFIX lib)
set(CMAKE_STATIC_LIBRARY_SUFFIX .a)
set(CMAKE_FIND_LIBRARY_PREFIXES lib)
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
