# frogpet_library(NAME folder SOURCES... DEPS ...): one static library per
# source folder, with the project root on the include path so that headers
# are named by folder ("engine/core/World.hpp").
function(frogpet_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# frogpet_test(NAME SOURCES... DEPS ...): one GoogleTest binary, its tests
# listed to CTest one by one.
function(frogpet_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} frogpet_testsupport GTest::gtest)
  # The test main quiets the log and pins SDL's drivers itself: ctest's
  # ENVIRONMENT through gtest_discover_tests keeps only the first entry.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()
