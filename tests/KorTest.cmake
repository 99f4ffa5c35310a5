# kor_add_test(NAME sources... LIBS libs...)
# One GoogleTest executable per area; every test runs under the offscreen platform with a pinned locale.
function(kor_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock kortestsupport)
  target_compile_definitions(${name} PRIVATE KOR_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KOR_BIN_DIR="${KOR_BIN_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;LANG=C.UTF-8;TZ=UTC"
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
endfunction()
