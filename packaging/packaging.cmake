# Packages: a .deb from a Linux build (cpack -G DEB), the portable tar.gz
# from a static build (cpack -G TGZ) and the zips from a Windows build and
# a WASI build (cpack -G ZIP); and the documents a package carries. The RPM comes from
# its specfile (rpm/questionnaire.spec), built by rpmbuild from the source
# tarball.

# The one place a packager names who answers for the packages.
set(QUESTIONNAIRE_MAINTAINER "The questionnaire authors <maintainers@users.noreply.c-seed-1d97146f.example>"
    CACHE STRING "Maintainer of the packages: a name and an address in angle brackets")
# A distribution that packages the program brings its own changelog and
# copyright; a portable build carries the licence and the README instead.
option(QUESTIONNAIRE_INSTALL_PACKAGING_DOCS "Install this project's changelog and copyright" ON)

# The commit the build was configured from, where the source is a git
# checkout of its own (a source tarball has none): the tests that compare
# two builds refuse builds of two commits.
set(questionnaire_commit "")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --show-toplevel HEAD WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE git_answer RESULT_VARIABLE git_status OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(git_status EQUAL 0)
    string(REPLACE "\n" ";" git_answer "${git_answer}")
    list(GET git_answer 0 git_top)
    file(REAL_PATH "${git_top}" git_top)
    file(REAL_PATH "${PROJECT_SOURCE_DIR}" source_top)
    if(git_top STREQUAL source_top)
      list(GET git_answer 1 questionnaire_commit)
    endif()
  endif()
endif()

# The release facts, in one file of the build folder, for the scripts
# (packaging/release-fact reads it).
string(REGEX REPLACE "^[0-9, -]+ " "" copyright_holder "${QUESTIONNAIRE_COPYRIGHT_YEARS_AND_HOLDER}")
file(WRITE ${PROJECT_BINARY_DIR}/release-facts
     "version=${PROJECT_VERSION}\ndate=${QUESTIONNAIRE_RELEASE_DATE}\nvendor=${QUESTIONNAIRE_VENDOR}\n"
     "maintainer=${QUESTIONNAIRE_MAINTAINER}\ncopyright=Copyright (c) ${QUESTIONNAIRE_COPYRIGHT_YEARS_AND_HOLDER}\n"
     "copyright_holder=${copyright_holder}\ncommit=${questionnaire_commit}\n")

string(REGEX MATCH "^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$" valid_date "${QUESTIONNAIRE_RELEASE_DATE}")
if(NOT valid_date)
  message(FATAL_ERROR "QUESTIONNAIRE_RELEASE_DATE is not YYYY-MM-DD: ${QUESTIONNAIRE_RELEASE_DATE}")
endif()

# The Debian copyright file carries the licence's text as LICENSE has it,
# after its copyright line: each line indented, a blank one as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX REPLACE "^.*\nCopyright \\(c\\) [^\n]*\n+" "" licence_body "${licence}")
string(REGEX REPLACE "\n+$" "" licence_body "${licence_body}")
string(REPLACE "\n\n" "\n.\n" licence_body "${licence_body}")
string(REPLACE "\n" "\n " QUESTIONNAIRE_LICENCE_BODY " ${licence_body}")

if(NOT WIN32)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog changelog COPYONLY)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/copyright.in copyright @ONLY)
  if(QUESTIONNAIRE_PORTABLE)
    install(FILES LICENSE README.md DESTINATION ${QUESTIONNAIRE_DOC_DIR})
  elseif(QUESTIONNAIRE_INSTALL_PACKAGING_DOCS AND NOT questionnaire_wasi)
    questionnaire_compress(${PROJECT_BINARY_DIR}/changelog ${PROJECT_BINARY_DIR}/changelog.gz)
    add_custom_target(compressed_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/changelog.gz)
    install(FILES ${PROJECT_BINARY_DIR}/changelog.gz ${PROJECT_BINARY_DIR}/copyright
            DESTINATION ${QUESTIONNAIRE_DOC_DIR})
  endif()
endif()

# Windows has no man: its zip and installer carry the page as text.
if(WIN32)
  find_program(QUESTIONNAIRE_GROFF groff)
  if(QUESTIONNAIRE_GROFF)
    set(QUESTIONNAIRE_MANUAL_TEXT ${PROJECT_BINARY_DIR}/MANUAL.txt)
    add_custom_command(OUTPUT ${QUESTIONNAIRE_MANUAL_TEXT}
      COMMAND ${CMAKE_COMMAND} -DGROFF=${QUESTIONNAIRE_GROFF} -DPAGE=${QUESTIONNAIRE_MAN_PAGE} -DTEXT=${QUESTIONNAIRE_MANUAL_TEXT}
              -P ${PROJECT_SOURCE_DIR}/cmake/manual-as-text.cmake
      DEPENDS ${QUESTIONNAIRE_MAN_PAGE} ${PROJECT_SOURCE_DIR}/cmake/manual-as-text.cmake VERBATIM)
    add_custom_target(manual_text ALL DEPENDS ${QUESTIONNAIRE_MANUAL_TEXT})
    install(FILES ${QUESTIONNAIRE_MANUAL_TEXT} DESTINATION .)
  else()
    questionnaire_check_off("Windows manual off: groff not found (Debian package groff-base); the zip and installer lack MANUAL.txt")
  endif()
endif()

set(CPACK_PACKAGE_NAME questionnaire)
set(CPACK_PACKAGE_VENDOR ${QUESTIONNAIRE_VENDOR})
set(CPACK_PACKAGE_CONTACT ${QUESTIONNAIRE_MAINTAINER})
# The summary and description come from the specfile (cmake/summary.cmake).
set(CPACK_PACKAGE_DESCRIPTION "${QUESTIONNAIRE_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${QUESTIONNAIRE_SYNOPSIS}")
set(CPACK_STRIP_FILES ON)

# Debian
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
if(questionnaire_deb_arch)
  # The package is for the machine the program runs on, not the one that
  # builds it. CPack's dpkg-shlibdeps would look for that machine's libc6
  # among the installed packages, where multiarch allows it only at this
  # machine's own version; debian/depends reads it from a package file, or
  # from the cross toolchain, instead.
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${questionnaire_deb_arch})
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
  set(QUESTIONNAIRE_DEB_LIBC6 "" CACHE FILEPATH
      "libc6 package file of the .deb's architecture (apt-get download libc6:<arch>), whose symbols give its Depends")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libc.so.6
    OUTPUT_VARIABLE cross_libc OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${cross_libc}")
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} finds no libc.so.6 for the .deb's dependencies")
  endif()
  get_filename_component(cross_libdir "${cross_libc}" DIRECTORY)
  get_filename_component(cross_libdir "${cross_libdir}" REALPATH)
  set(depends_script ${CMAKE_CURRENT_LIST_DIR}/debian/depends)
  set(libc6_argument "")
  if(QUESTIONNAIRE_DEB_LIBC6)
    set(libc6_argument "[==[${QUESTIONNAIRE_DEB_LIBC6}]==]")
  endif()
  configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/depends.cmake.in deb-depends.cmake.in @ONLY)
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/deb-depends.cmake INPUT ${PROJECT_BINARY_DIR}/deb-depends.cmake.in)
  set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/deb-depends.cmake)
endif()

# The changelogs, the specfile and the PKGBUILD are plain files, which dch,
# rpmbuild and makepkg read as they stand: each names this release.
# cmake --build build --target machine-presets writes the machines'
# presets anew from their table.
add_custom_target(machine-presets
  COMMAND ${CMAKE_COMMAND} -DOUT=${PROJECT_SOURCE_DIR}/cmake/machine-presets.json
          -P ${PROJECT_SOURCE_DIR}/cmake/machine-presets.cmake
  COMMENT "Writing cmake/machine-presets.json")
if(QUESTIONNAIRE_TESTS AND NOT WIN32)
  add_test(NAME newest_release_everywhere
    COMMAND ${PROJECT_SOURCE_DIR}/tests/docs/newest-release ${PROJECT_VERSION} ${QUESTIONNAIRE_RELEASE_DATE}
            ${CMAKE_CURRENT_LIST_DIR}/debian/changelog ${CMAKE_CURRENT_LIST_DIR}/rpm/questionnaire.spec
            ${CMAKE_CURRENT_LIST_DIR}/arch/PKGBUILD)
  add_test(NAME pkgbuild_summary
    COMMAND ${PROJECT_SOURCE_DIR}/tests/docs/summary-matches ${QUESTIONNAIRE_SUMMARY} ${CMAKE_CURRENT_LIST_DIR}/arch/PKGBUILD)
  # The machines' presets are made from their table, and checked to be.
  add_test(NAME machine_presets_are_current
    COMMAND ${PROJECT_SOURCE_DIR}/tests/docs/is-current ${PROJECT_SOURCE_DIR}/cmake/machine-presets.json
            machine-presets ${CMAKE_COMMAND} -DOUT=/dev/stdout -P ${PROJECT_SOURCE_DIR}/cmake/machine-presets.cmake)
  add_test(NAME machines_match_presets
    COMMAND ${PROJECT_SOURCE_DIR}/tests/docs/machines-match-presets ${CMAKE_CURRENT_LIST_DIR}/machines
            ${PROJECT_SOURCE_DIR}/cmake/toolchains ${CMAKE_CURRENT_LIST_DIR}/rpm/questionnaire.spec
            ${PROJECT_SOURCE_DIR}/CMakePresets.json ${PROJECT_SOURCE_DIR}/cmake/machine-presets.json)
  add_test(NAME release_files_match_machines
    COMMAND ${PROJECT_SOURCE_DIR}/tests/docs/release-files-match-machines ${CMAKE_CURRENT_LIST_DIR}/machines
            ${PROJECT_SOURCE_DIR}/RELEASING.md)
endif()

# The Windows installer: cmake --build BUILD --target msi makes
# questionnaire-<version>-win64.msi (or -win32) with wixl, holding the
# program stripped as the zip's is.
if(WIN32)
  find_program(QUESTIONNAIRE_WIXL wixl)
  find_program(QUESTIONNAIRE_MSIBUILD msibuild)
  find_program(QUESTIONNAIRE_FAKETIME faketime)
  if(QUESTIONNAIRE_WIXL AND QUESTIONNAIRE_MSIBUILD AND QUESTIONNAIRE_FAKETIME AND QUESTIONNAIRE_MANUAL_TEXT)
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
      set(msi_arch x64)
      set(msi_name win64)
    else()
      set(msi_arch x86)
      set(msi_name win32)
    endif()
    set(msi_exe ${PROJECT_BINARY_DIR}/msi/questionnaire.exe)
    set(msi_file ${PROJECT_BINARY_DIR}/questionnaire-${PROJECT_VERSION}-${msi_name}.msi)
    add_custom_command(OUTPUT ${msi_exe}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/msi
      COMMAND ${CMAKE_STRIP} -o ${msi_exe} $<TARGET_FILE:questionnaire>
      DEPENDS questionnaire VERBATIM)
    add_custom_command(OUTPUT ${msi_file}
      COMMAND ${CMAKE_CURRENT_LIST_DIR}/windows/make-msi ${msi_arch} ${PROJECT_VERSION} ${QUESTIONNAIRE_VENDOR} ${QUESTIONNAIRE_SUMMARY}
              ${msi_exe} ${PROJECT_SOURCE_DIR}/README.md ${QUESTIONNAIRE_MANUAL_TEXT} ${PROJECT_SOURCE_DIR}/LICENSE
              ${msi_file}
      DEPENDS ${msi_exe} ${CMAKE_CURRENT_LIST_DIR}/windows/questionnaire.wxs ${CMAKE_CURRENT_LIST_DIR}/windows/make-msi
              ${PROJECT_SOURCE_DIR}/README.md ${QUESTIONNAIRE_MANUAL_TEXT} ${PROJECT_SOURCE_DIR}/LICENSE
      VERBATIM)
    add_custom_target(msi DEPENDS ${msi_file})
  else()
    questionnaire_check_off("Windows installer off: wixl, msibuild, faketime or groff not found (Debian packages wixl, msitools, faketime, groff-base)")
  endif()
endif()

# The portable program: one top folder laid out as a prefix.
if(QUESTIONNAIRE_PORTABLE)
  set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
endif()
# The module for any WASI runtime (cpack -G ZIP), with its launcher for node.
if(questionnaire_wasi)
  set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-wasi)
endif()
# Each tarball and zip written again in name order, with files alone; each
# .deb with its size counted as dpkg counts it.
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/archive-in-order.cmake
    ${CMAKE_CURRENT_LIST_DIR}/deb-installed-size.cmake)
include(CPack)
