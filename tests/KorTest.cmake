# kor_add_test(NAME SOURCES sources... LIBS libs...)
# One GoogleTest executable per area. CTest knows each of its tests by name ("<NAME>.<Suite>.<Test>",
# labelled NAME): `ctest -N` lists them, `ctest -R`, `-L NAME` and `--rerun-failed` run single
# ones. The list is read from the executable (`--gtest_list_tests`) when ctest runs after it was
# built, not at build time. Every test runs in a process of its own under the offscreen platform
# with a pinned locale and time zone.
include(GoogleTest)

# OFF: one CTest entry per executable (all its tests in one process), as a quicker full run.
option(KOR_TEST_EACH_CASE "Register every GoogleTest case as a CTest entry of its own" ON)
set(KOR_TEST_ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;LANG=C.UTF-8;TZ=UTC")

function(kor_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock kortestsupport)
  target_compile_definitions(${name} PRIVATE KOR_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KOR_BIN_DIR="${KOR_BIN_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(NOT KOR_TEST_EACH_CASE)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${KOR_TEST_ENVIRONMENT}" LABELS ${name}
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    return()
  endif()
  # Tests named DISABLED_ are run only by other tests of their executable (as a second program);
  # they are left out of the list.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    NO_PRETTY_VALUES
    TEST_PREFIX "${name}."
    TEST_FILTER "-*.DISABLED_*:DISABLED_*"
    TEST_LIST ${name}_TESTS
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # The discovered tests' properties are set by a script that ctest reads after the list: a list
  # given to gtest_discover_tests' PROPERTIES (the environment) loses its separators.
  set(properties ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
  file(WRITE ${properties} "foreach(t IN LISTS ${name}_TESTS)
  set_tests_properties(\"\${t}\" PROPERTIES ENVIRONMENT \"${KOR_TEST_ENVIRONMENT}\" LABELS ${name})
endforeach()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${properties})
endfunction()
