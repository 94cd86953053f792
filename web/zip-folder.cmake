# Zips the served page for any static web host:
#   cmake -DFOLDER=build-wasi/web -DNAME=questionnaire-<version>-web -DZIP=<file> -P zip-folder.cmake
# The zip holds one folder, NAME, with the page's files in name order and
# no folder entries, written in UTC and owned by root, as the release's
# other zips are.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../packaging/archive-in-name-order.cmake)
foreach(variable FOLDER NAME ZIP)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "usage: cmake -DFOLDER=... -DNAME=... -DZIP=... -P zip-folder.cmake")
  endif()
endforeach()
set(stage "${ZIP}.stage")
file(REMOVE_RECURSE "${stage}")
file(MAKE_DIRECTORY "${stage}")
file(COPY "${FOLDER}/" DESTINATION "${stage}/${NAME}")
questionnaire_archive_in_name_order("${ZIP}" "${stage}" "${NAME}/*" cf zip)
file(REMOVE_RECURSE "${stage}")
