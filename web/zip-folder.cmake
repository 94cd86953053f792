# Zips the served page for any static web host:
#   cmake -DFOLDER=build-wasi/web -DNAME=questionnaire-<version>-web -DZIP=<file> -P zip-folder.cmake
# The zip holds one folder, NAME, with the page's files in name order and
# no folder entries, written in UTC and owned by root, as the release's
# other zips are.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../packaging/archive-owner.cmake)
foreach(variable FOLDER NAME ZIP)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "usage: cmake -DFOLDER=... -DNAME=... -DZIP=... -P zip-folder.cmake")
  endif()
endforeach()
set(stage "${ZIP}.stage")
file(REMOVE_RECURSE "${stage}")
file(MAKE_DIRECTORY "${stage}")
file(COPY "${FOLDER}/" DESTINATION "${stage}/${NAME}")
file(GLOB_RECURSE entries LIST_DIRECTORIES false RELATIVE "${stage}" "${stage}/${NAME}/*")
if(NOT entries)
  message(FATAL_ERROR "${FOLDER} holds no files to zip")
endif()
list(JOIN entries "\n" listing)
file(WRITE "${stage}.entries" "${listing}\n")
execute_process(COMMAND ${questionnaire_as_root} ${CMAKE_COMMAND} -E env TZ=UTC ${CMAKE_COMMAND} -E tar cf "${ZIP}.new" --format=zip
                        "--files-from=${stage}.entries"
                WORKING_DIRECTORY "${stage}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${ZIP}: zipping ${FOLDER} failed (${status})")
endif()
file(RENAME "${ZIP}.new" "${ZIP}")
file(REMOVE_RECURSE "${stage}" "${stage}.entries")
