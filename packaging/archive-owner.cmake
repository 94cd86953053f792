# Included by the scripts that write the release's tarballs and zips: an
# entry keeps its file's owner, so a root releaser's are root's and another
# user's would carry that user's name and number. Another user writes them
# in a user namespace of its own where it is root (the command in
# questionnaire_as_root, to put before cmake -E tar), so that every
# releaser's entries are root's. Where no such namespace can be made, the
# entries are the user's, and it says so.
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
