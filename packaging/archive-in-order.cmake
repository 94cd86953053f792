# Run by cpack after it packs (CPACK_POST_BUILD_SCRIPTS): it writes each
# tarball and zip again from the same staged files, in name order and
# with no folder entries. cpack adds entries in the order the file system
# lists them, which differs between file systems; and a folder entry
# would reset a folder already there (bin, share) when a tar run as root
# unpacks into a prefix. A zip stores local times, so it is written in
# UTC. Its entries are root's, whoever packs (archive-in-name-order.cmake).
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/archive-in-name-order.cmake)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.tar\\.gz$")
    set(mode cfz)
    set(format paxr)
  elseif(package MATCHES "\\.zip$")
    set(mode cf)
    set(format zip)
  else()
    continue()
  endif()
  get_filename_component(top "${CPACK_TEMPORARY_DIRECTORY}" DIRECTORY)
  get_filename_component(folder "${CPACK_TEMPORARY_DIRECTORY}" NAME)
  if(CPACK_INCLUDE_TOPLEVEL_DIRECTORY)
    set(base "${top}")
    set(pattern "${folder}/*")
  else()
    set(base "${CPACK_TEMPORARY_DIRECTORY}")
    set(pattern "*")
  endif()
  questionnaire_archive_in_name_order("${package}" "${base}" "${pattern}" ${mode} ${format})
endforeach()
