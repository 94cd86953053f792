# Packages: a .deb and an .rpm from a Linux build (cpack -G DEB, -G RPM),
# the portable tar.gz from a static build (cpack -G TGZ) and the zip from a
# Windows build (cpack -G ZIP); and the documents a package carries.

# The one place a packager names who answers for the packages.
set(QUESTIONNAIRE_MAINTAINER "The questionnaire authors <maintainers@users.noreply.c-seed-1d97146f.example>"
    CACHE STRING "Maintainer of the packages: a name and an address in angle brackets")
# A distribution that packages the program brings its own changelog and
# copyright; a portable build carries the licence and the README instead.
option(QUESTIONNAIRE_INSTALL_PACKAGING_DOCS "Install this project's changelog and copyright" ON)

# The release date as the changelogs write it: "Sun, 20 Dec 2026 00:00:00
# +0000" for Debian's, "Sun Dec 20 2026" for RPM's. The weekday by
# Sakamoto's rule (0 is Sunday).
string(REGEX MATCH "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$" valid_date "${QUESTIONNAIRE_RELEASE_DATE}")
if(NOT valid_date)
  message(FATAL_ERROR "QUESTIONNAIRE_RELEASE_DATE is not YYYY-MM-DD: ${QUESTIONNAIRE_RELEASE_DATE}")
endif()
set(release_day ${CMAKE_MATCH_3})
math(EXPR release_year "${CMAKE_MATCH_1}")
math(EXPR release_month "${CMAKE_MATCH_2}")
math(EXPR month_index "${release_month} - 1")
set(month_offsets 0 3 2 5 0 3 5 1 4 6 2 4)
set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(weekday_names Sun Mon Tue Wed Thu Fri Sat)
list(GET month_offsets ${month_index} month_offset)
list(GET month_names ${month_index} month_name)
set(weekday_year ${release_year})
if(release_month LESS 3)
  math(EXPR weekday_year "${release_year} - 1")
endif()
math(EXPR weekday_index "(${weekday_year} + ${weekday_year} / 4 - ${weekday_year} / 100 + ${weekday_year} / 400 + ${month_offset} + ${release_day}) % 7")
list(GET weekday_names ${weekday_index} weekday_name)
set(QUESTIONNAIRE_DEBIAN_DATE "${weekday_name}, ${release_day} ${month_name} ${release_year} 00:00:00 +0000")
set(QUESTIONNAIRE_RPM_DATE "${weekday_name} ${month_name} ${release_day} ${release_year}")

if(NOT WIN32)
  # The changelog's newest entry is for this version, on its release date.
  configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in changelog @ONLY)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/copyright.in copyright @ONLY)
  if(QUESTIONNAIRE_TESTS)
    add_test(NAME changelog_names_this_release
      COMMAND ${PROJECT_SOURCE_DIR}/tests/docs/changelog-names-release debian ${PROJECT_BINARY_DIR}/changelog
              ${PROJECT_VERSION} ${QUESTIONNAIRE_RELEASE_DATE})
  endif()
  if(QUESTIONNAIRE_PORTABLE)
    install(FILES LICENSE README.md DESTINATION ${QUESTIONNAIRE_DOC_DIR})
  elseif(QUESTIONNAIRE_INSTALL_PACKAGING_DOCS)
    questionnaire_compress(${PROJECT_BINARY_DIR}/changelog ${PROJECT_BINARY_DIR}/changelog.gz)
    add_custom_target(compressed_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/changelog.gz)
    install(FILES ${PROJECT_BINARY_DIR}/changelog.gz ${PROJECT_BINARY_DIR}/copyright
            DESTINATION ${QUESTIONNAIRE_DOC_DIR})
  endif()
endif()

set(CPACK_PACKAGE_NAME questionnaire)
set(CPACK_PACKAGE_VENDOR ${QUESTIONNAIRE_VENDOR})
set(CPACK_PACKAGE_CONTACT ${QUESTIONNAIRE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "classify a religious position from four answers")
set(CPACK_PACKAGE_DESCRIPTION "An interactive console program that asks four multiple-choice questions
about a religion (its view of truth, of history, of miracle, and of death
and resurrection), reads one integer answer per question and writes one of
eleven fixed verdicts.")
set(CPACK_STRIP_FILES ON)

# Debian
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
if(questionnaire_deb_arch)
  # The package is for the machine the program runs on, not the one that
  # builds it. (Its dependencies then need that machine's libc6 installed
  # beside the cross toolchain: dpkg --add-architecture, libc6:<arch>.)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${questionnaire_deb_arch})
endif()

# RPM (Fedora, RHEL, openSUSE): name-version-release.arch.rpm
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_RELEASE 1)
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_RPM_PACKAGE_GROUP "Applications/Text")
set(CPACK_RPM_PACKAGE_SUMMARY "Classify a religious position from four answers")
set(CPACK_RPM_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
# Installed where it was built for: /usr.
set(CPACK_PACKAGE_RELOCATABLE OFF)
if(CMAKE_CROSSCOMPILING)
  set(CPACK_RPM_PACKAGE_ARCHITECTURE ${CMAKE_SYSTEM_PROCESSOR})
endif()
# The folders every system has belong to its filesystem package.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION /usr/share/man /usr/share/man/man1)
configure_file(${CMAKE_CURRENT_LIST_DIR}/rpm/changelog.in rpm-changelog @ONLY)
set(CPACK_RPM_CHANGELOG_FILE ${PROJECT_BINARY_DIR}/rpm-changelog)
if(QUESTIONNAIRE_TESTS AND NOT WIN32)
  add_test(NAME rpm_changelog_names_this_release
    COMMAND ${PROJECT_SOURCE_DIR}/tests/docs/changelog-names-release rpm ${PROJECT_BINARY_DIR}/rpm-changelog
            ${PROJECT_VERSION} ${QUESTIONNAIRE_RELEASE_DATE})
endif()
# CPack has already stripped the program and compressed the pages; rpm's
# own pass would run the build machine's strip on a cross-built program.
# The files are those of the .deb, without build-id links.
# Build time and host come from SOURCE_DATE_EPOCH, not from the machine.
set(CPACK_RPM_SPEC_MORE_DEFINE "%define packager ${QUESTIONNAIRE_MAINTAINER}
%define __os_install_post %{nil}
%define _build_id_links none
%define _buildhost reproducible
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1")

# The portable program: one top folder laid out as a prefix.
if(QUESTIONNAIRE_PORTABLE)
  set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
endif()
include(CPack)
