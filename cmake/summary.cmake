# The one-line summary and the description are written once, in the RPM
# specfile, which rpmbuild reads as it stands; everything else that shows
# them (the project's description, hence the Windows resource and
# manifest, the manual page's NAME line, the packages and the installer)
# takes them from here, and the PKGBUILD is checked against it.
file(READ ${CMAKE_CURRENT_LIST_DIR}/../packaging/rpm/questionnaire.spec questionnaire_specfile)
string(REGEX MATCH "\nSummary: *([^\n]*)" found_summary "${questionnaire_specfile}")
set(QUESTIONNAIRE_SUMMARY "${CMAKE_MATCH_1}")
string(REGEX MATCH "\n%description\n(.*[^\n])\n+%prep\n" found_description "${questionnaire_specfile}")
set(QUESTIONNAIRE_DESCRIPTION "${CMAKE_MATCH_1}")
if(NOT found_summary OR NOT found_description)
  message(FATAL_ERROR "packaging/rpm/questionnaire.spec has no Summary or no %description before %prep")
endif()
# A synopsis in a sentence's middle (Debian's, the manual page's NAME)
# starts in lower case.
string(SUBSTRING "${QUESTIONNAIRE_SUMMARY}" 0 1 summary_first)
string(SUBSTRING "${QUESTIONNAIRE_SUMMARY}" 1 -1 summary_rest)
string(TOLOWER "${summary_first}" summary_first)
set(QUESTIONNAIRE_SYNOPSIS "${summary_first}${summary_rest}")
