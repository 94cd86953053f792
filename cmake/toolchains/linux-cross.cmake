# Cross-compiles the Linux program with Debian's cross toolchain for the
# processor in cross_processor (as uname names it), which the toolchain
# file of each architecture sets before it includes this one. Its GNU
# triplet and its qemu-user emulator come from that machine's row of
# packaging/machines; the built program runs under that emulator with the
# toolchain's libraries.
if(NOT DEFINED cross_processor)
  message(FATAL_ERROR "linux-cross.cmake is shared by the Linux toolchain files and names no architecture: "
                      "give the file of an architecture, such as linux-aarch64.cmake")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/../machines.cmake)
machine_columns(machine_rows OTHERS uname triplet qemu)
unset(cross_triplet)
foreach(row IN LISTS machine_rows)
  string(REGEX MATCH "^([^ ]+) ([^ ]+) ([^ ]+)$" matched "${row}")
  if(matched AND CMAKE_MATCH_1 STREQUAL cross_processor)
    set(cross_triplet ${CMAKE_MATCH_2})
    set(cross_qemu ${CMAKE_MATCH_3})
  endif()
endforeach()
if(NOT DEFINED cross_triplet)
  message(FATAL_ERROR "packaging/machines has no row of another machine whose uname is ${cross_processor}")
endif()
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${cross_processor})
set(CMAKE_C_COMPILER ${cross_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${cross_triplet}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${cross_triplet})
set(CMAKE_CROSSCOMPILING_EMULATOR ${cross_qemu} -L /usr/${cross_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
