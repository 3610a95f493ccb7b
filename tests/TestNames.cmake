# Checks that test names are stable and readable: two listings of the same
# build are identical, and no name holds a parameter's bytes or an address.
# Run as: cmake -DCTEST=<ctest> -DDIR=<build dir> -P TestNames.cmake
cmake_minimum_required(VERSION 3.25)
foreach(i 1 2)
  execute_process(COMMAND ${CTEST} -N WORKING_DIRECTORY ${DIR} OUTPUT_VARIABLE listing${i} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "ctest -N failed: ${rc}")
  endif()
endforeach()
if(NOT listing1 STREQUAL listing2)
  message(FATAL_ERROR "two listings of the same build differ")
endif()
string(REGEX MATCHALL "[^\n]*(byte object|GetParam\\(\\)|[^0-9A-Za-z]0x[0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F])[^\n]*" bad "${listing1}")
if(bad)
  list(JOIN bad "\n" text)
  message(FATAL_ERROR "test names with parameter bytes or addresses:\n${text}")
endif()
message(STATUS "test names: stable and readable")
