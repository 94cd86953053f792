# GoogleTest for the build for WASI: Debian packages it for no wasm32, so
# its sources (googletest) are built here as the tests need them. No
# capture of standard streams, which wasm32-wasi lacks;
# the same interface as find_package(GTest) gives, GTest::gtest_main.
set(questionnaire_gtest_sources /usr/src/googletest/googletest)
if(EXISTS ${questionnaire_gtest_sources}/src/gtest-all.cc)
  add_library(questionnaire_gtest STATIC EXCLUDE_FROM_ALL ${questionnaire_gtest_sources}/src/gtest-all.cc)
  target_include_directories(questionnaire_gtest SYSTEM PUBLIC ${questionnaire_gtest_sources}/include
                             PRIVATE ${questionnaire_gtest_sources})
  target_compile_definitions(questionnaire_gtest PUBLIC GTEST_HAS_STREAM_REDIRECTION=0)
  # Newer GoogleTest includes <csignal>, which wasi-libc has only as an
  # emulation of its own; the tests use no signal.
  target_compile_definitions(questionnaire_gtest PRIVATE _WASI_EMULATED_SIGNAL)
  target_link_libraries(questionnaire_gtest PUBLIC wasi-emulated-signal)
  # main, as an object of its own: the module's start refers to it only
  # weakly (as __main_argc_argv, for newer clang), which would not pull it
  # out of a library.
  add_library(questionnaire_gtest_main OBJECT EXCLUDE_FROM_ALL ${questionnaire_gtest_sources}/src/gtest_main.cc)
  target_link_libraries(questionnaire_gtest_main PUBLIC questionnaire_gtest)
  add_library(GTest::gtest_main ALIAS questionnaire_gtest_main)
  set(GTest_FOUND ON)
else()
  set(GTest_FOUND OFF)
endif()
