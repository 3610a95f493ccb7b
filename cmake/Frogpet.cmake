# frogpet_library(NAME SOURCES... DEPS ...): one static library per source
# folder. Headers are named from the project root ("engine/core/World.hpp",
# "host/Mediator.hpp"), but a library sees only its own folder and those of
# the libraries it links: each folder gets an include root of its own in the
# build tree (<build>/include/<folder>/<folder> links to the source folder),
# so an include of a folder the link line does not name fails to compile.
function(frogpet_include_root target folder)
  set(root ${CMAKE_BINARY_DIR}/include/${folder})
  set(link ${root}/${folder})
  get_filename_component(parent ${link} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT IS_SYMLINK ${link})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${link} SYMBOLIC)
  endif()
  # The build tree only: an installed target names its own include folder.
  target_include_directories(${target} ${ARGN} $<BUILD_INTERFACE:${root}>)
endfunction()

function(frogpet_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARG_SOURCES)
    add_library(${name} STATIC ${ARG_SOURCES})
    frogpet_include_root(${name} ${folder} PUBLIC)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    # Headers only.
    add_library(${name} INTERFACE)
    frogpet_include_root(${name} ${folder} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# frogpet_test(NAME SOURCES... DEPS ...): one GoogleTest binary, its tests
# listed to CTest one by one.
function(frogpet_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} frogpet_testsupport GTest::gtest)
  # The test main quiets the log and pins SDL's drivers itself: ctest's
  # ENVIRONMENT through gtest_discover_tests keeps only the first entry.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
endfunction()

# How a test script starts a program built here: FROGPET_RUN goes in front of
# the program's path. Empty, or in a cross build the emulator and its options
# as a list ending in ";", so that the -D value of a script
# ("-DFROGPET=${FROGPET_RUN}$<TARGET_FILE:frogpet>") is emulator and program.
set(FROGPET_RUN "")
if(CMAKE_CROSSCOMPILING AND CMAKE_CROSSCOMPILING_EMULATOR)
  string(JOIN ";" FROGPET_RUN ${CMAKE_CROSSCOMPILING_EMULATOR} "")
endif()

# frogpet_skipped_test(NAME REASON): a test this build cannot run, listed by
# ctest as skipped; its output says why.
function(frogpet_skipped_test name reason)
  add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E echo "skipped: ${reason}")
  set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "skipped: ")
endfunction()
