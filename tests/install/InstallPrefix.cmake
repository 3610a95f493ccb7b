# Installs the build into a fresh prefix, as a user's `cmake --install` does.
# cmake -DBUILD=<build folder> -DPREFIX=<folder> -P InstallPrefix.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${PREFIX}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install ended with ${rc}:\n${err}\n${out}")
endif()
string(REGEX MATCHALL "\n-- Installing: " installed "\n${out}")
list(LENGTH installed n)
message(STATUS "installed ${n} files into ${PREFIX}")
