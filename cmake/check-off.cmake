# A check that cannot run on this machine says which, and what would bring
# it. Where CI is set in the environment (.ci/run sets it) a check off for
# want of a package stops the configure instead: a machine that lacks one
# must not pass with the check unseen. What a build leaves out by its
# nature (a cross build's tests without an emulator, GoogleTest hidden on
# purpose) stays a plain notice and does not come here.
function(questionnaire_check_off said)
  if(NOT "$ENV{CI}" STREQUAL "")
    message(FATAL_ERROR "${said}; in CI no check may be off")
  endif()
  message(STATUS "${said}")
endfunction()
