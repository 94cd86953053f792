# The hardening a Debian package build gives (dpkg-buildflags with
# hardening=+all), for the Linux program and everything built with it.
include(CheckCXXCompilerFlag)

# A position-independent executable, also where the compiler does not make
# one by default (-fPIE rather than CMake's -fPIC for the library, which
# would keep its calls from being inlined).
add_compile_options(-fPIE)
if(QUESTIONNAIRE_PORTABLE)
  # The same, with the C library linked in: no loader, no shared library.
  # Where the C library has no start files for that (rcrt1.o, which
  # Debian 12's lacks for several machines), a plain static program.
  include(CheckLinkerFlag)
  check_linker_flag(CXX -static-pie questionnaire_links_static_pie)
  if(questionnaire_links_static_pie)
    add_link_options(-static-pie)
  else()
    message(STATUS "Portable program: static, not static-pie: the C library has no static-pie start files")
    add_link_options(-static)
  endif()
else()
  add_link_options(-pie)
endif()

add_compile_options(-fstack-protector-strong -fstack-clash-protection -Wformat -Werror=format-security)
# Fortified calls need the optimiser to see buffer sizes. Flags that choose
# a level themselves (Fedora's -D_FORTIFY_SOURCE=3) keep theirs.
if(NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE")
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
endif()

# Control-flow protection: on x86, -fcf-protection marks each object for
# CET (indirect branch tracking and shadow stack), but the linker marks the
# program only when every object it links is marked, and the C start files
# of Debian 12 and 13 are not: the program carries no CET mark and runs
# without it ("Control flow integrity: no" in hardening-check). It is kept
# for the start files that will be, at the cost of a few bytes. On arm64,
# branch protection (BTI and pointer authentication).
check_cxx_compiler_flag(-fcf-protection questionnaire_has_cf_protection)
check_cxx_compiler_flag(-mbranch-protection=standard questionnaire_has_branch_protection)
if(questionnaire_has_cf_protection)
  add_compile_options(-fcf-protection)
elseif(questionnaire_has_branch_protection)
  add_compile_options(-mbranch-protection=standard)
endif()

add_link_options(LINKER:-z,relro LINKER:-z,now)
