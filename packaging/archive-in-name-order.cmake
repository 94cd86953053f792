# What the scripts that write the release's tarballs and zips share:
# questionnaire_archive_in_name_order(ARCHIVE BASE PATTERN MODE FORMAT)
# writes ARCHIVE (cmake -E tar MODE, --format=FORMAT) from the files and
# links under BASE that match PATTERN, in name order and with no folder
# entries, its times in UTC.
#
# An entry keeps its file's owner, so a root releaser's are root's and
# another user's would carry that user's name and number. Another user
# writes them in a user namespace of its own where it is root, so that
# every releaser's entries are root's. Where no such namespace can be
# made, the entries are the user's, and it says so.
set(questionnaire_as_root)
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT uid STREQUAL "0")
  find_program(unshare unshare)
  set(status 1)
  if(unshare)
    execute_process(COMMAND ${unshare} --map-root-user true RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  endif()
  if(status EQUAL 0)
    set(questionnaire_as_root ${unshare} --map-root-user)
  else()
    message(WARNING "no user namespace (unshare --map-root-user): the archives' entries are owned by user ${uid}")
  endif()
endif()

function(questionnaire_archive_in_name_order archive base pattern mode format)
  # GLOB_RECURSE lists files and links, not folders, sorted byte by byte.
  file(GLOB_RECURSE entries LIST_DIRECTORIES false RELATIVE "${base}" "${base}/${pattern}")
  if(NOT entries)
    message(FATAL_ERROR "${archive}: no files under ${base}/${pattern}")
  endif()
  list(JOIN entries "\n" listing)
  file(WRITE "${archive}.entries" "${listing}\n")
  execute_process(COMMAND ${questionnaire_as_root} ${CMAKE_COMMAND} -E env TZ=UTC ${CMAKE_COMMAND} -E tar ${mode}
                          "${archive}.new" --format=${format} "--files-from=${archive}.entries"
                  WORKING_DIRECTORY "${base}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${archive}: writing it in name order failed (${status})")
  endif()
  file(RENAME "${archive}.new" "${archive}")
  file(REMOVE "${archive}.entries")
endfunction()
