# Writes the presets of the machines of packaging/machines, which
# CMakePresets.json includes: for each other machine its .deb's build
# (linux-DEBIAN) and for each machine its portable tarball's
# (portable-UNAME), with their build presets. The native machine's .deb
# is built by the default preset.
#   cmake -DOUT=FILE -P cmake/machine-presets.cmake
# The presets they inherit are in cmake/base-presets.json, which the
# written file includes: an included file sees only what it includes.
cmake_minimum_required(VERSION 3.25)
if(NOT DEFINED OUT)
  message(FATAL_ERROR "usage: cmake -DOUT=FILE -P cmake/machine-presets.cmake")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/machines.cmake)

set(configure "")
set(build "")
function(add_preset name display inherits toolchain)
  set(entry "    {\n      \"name\": \"${name}\",\n      \"displayName\": \"${display} in build-${name}/\",\n")
  string(APPEND entry "      \"inherits\": \"${inherits}\",\n      \"binaryDir\": \"\${sourceDir}/build-${name}\"")
  if(toolchain)
    string(APPEND entry ",\n      \"toolchainFile\": \"\${sourceDir}/cmake/toolchains/${toolchain}\"")
  endif()
  list(APPEND configure "${entry}\n    }")
  list(APPEND build "    { \"name\": \"${name}\", \"configurePreset\": \"${name}\" }")
  set(configure "${configure}" PARENT_SCOPE)
  set(build "${build}" PARENT_SCOPE)
endfunction()

machine_columns(others OTHERS debian uname triplet)
foreach(row IN LISTS others)
  string(REPLACE " " ";" fields "${row}")
  list(GET fields 0 debian)
  list(GET fields 1 uname)
  list(GET fields 2 triplet)
  add_preset(linux-${debian} "Linux program for ${debian} (${triplet})" cross linux-${uname}.cmake)
endforeach()
machine_columns(all ALL debian uname qemu)
foreach(row IN LISTS all)
  string(REPLACE " " ";" fields "${row}")
  list(GET fields 0 debian)
  list(GET fields 1 uname)
  list(GET fields 2 qemu)
  set(toolchain linux-${uname}.cmake)
  if(qemu STREQUAL "-")
    set(toolchain "")
  endif()
  add_preset(portable-${uname} "Portable Linux program for ${uname} (${debian}), linked statically," portable "${toolchain}")
endforeach()

list(JOIN configure ",\n" configure)
list(JOIN build ",\n" build)
file(WRITE ${OUT} "{
  \"version\": 6,
  \"include\": [\"base-presets.json\"],
  \"configurePresets\": [
${configure}
  ],
  \"buildPresets\": [
${build}
  ]
}
")
