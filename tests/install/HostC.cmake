# Builds examples/host-c against the installed library, the way a host
# developer does (WAY find_package: its CMake project with
# CMAKE_PREFIX_PATH; WAY pkg_config: cc with `pkg-config --cflags --libs`),
# runs it on a fresh storage folder and reads the coins it reported from the
# player file.
#   cmake -DWAY=find_package|pkg_config -DPREFIX=<installed prefix> -DLIBDIR=lib -DWORK=<folder>
#         -DSOURCE=<examples/host-c> [-DCC=<C compiler>] [-DSANITIZERS=<-fsanitize=... flags>] -P HostC.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
if(NOT CC)
  set(CC cc)
endif()

macro(must_pass what)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} ended with ${rc}:\n${err}\n${out}")
  endif()
endmacro()

set(host "${WORK}/frogpet-host-c")
if(WAY STREQUAL "find_package")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S "${SOURCE}" -B "${WORK}/build" -DCMAKE_PREFIX_PATH=${PREFIX}
      -DCMAKE_C_COMPILER=${CC} "-DCMAKE_C_FLAGS=${SANITIZERS}" "-DCMAKE_EXE_LINKER_FLAGS=${SANITIZERS}"
      -DCMAKE_BUILD_TYPE=Debug -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  must_pass("configuring examples/host-c")
  execute_process(COMMAND ${CMAKE_COMMAND} --build "${WORK}/build"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  must_pass("building examples/host-c")
  set(host "${WORK}/build/frogpet-host-c")
  # The library it found is the installed one, by its SONAME.
  file(READ "${WORK}/build/CMakeCache.txt" cache)
  if(NOT cache MATCHES "frogpet_DIR:PATH=${PREFIX}/${LIBDIR}/cmake/frogpet")
    message(FATAL_ERROR "find_package(frogpet) did not find the installed package")
  endif()
  set(run_env)
else()
  set(pc_env PKG_CONFIG_PATH=${PREFIX}/${LIBDIR}/pkgconfig PKG_CONFIG_LIBDIR=${PREFIX}/${LIBDIR}/pkgconfig)
  foreach(query --cflags --libs --variable=packagedir)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env ${pc_env} pkg-config ${query} frogpet
      RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE)
    must_pass("pkg-config ${query} frogpet")
    string(REPLACE "--variable=" "" key "${query}")
    string(REPLACE "-" "" key "${key}")
    separate_arguments(pc_${key} UNIX_COMMAND "${out}")
  endforeach()
  separate_arguments(sanitizers UNIX_COMMAND "${SANITIZERS}")
  execute_process(
    COMMAND ${CC} -std=c99 -Wall -Wextra -Werror ${sanitizers} ${pc_cflags} "-DFROGPET_HOST_PACKAGE=\"${pc_packagedir}\""
      "${SOURCE}/host.c" -o "${host}" ${pc_libs}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  must_pass("cc examples/host-c/host.c")
  # A prefix outside the linker's folders: the library is found by path.
  set(run_env LD_LIBRARY_PATH=${PREFIX}/${LIBDIR})
endif()

find_program(READELF readelf)
if(READELF)
  execute_process(COMMAND ${READELF} -d "${host}" OUTPUT_VARIABLE dynamic)
  if(NOT dynamic MATCHES "Shared library: \\[libfrogpet\\.so\\.0\\]")
    message(FATAL_ERROR "the host does not load libfrogpet.so.0:\n${dynamic}")
  endif()
endif()

# The package folder is the installed one, as the CMake package or
# frogpet.pc names it: the host is given none.
set(serial "host-c-${WAY}")
set(coins 37)
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${run_env} "${host}" "${WORK}/storage" ${serial} ${coins} 60
  WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(WRITE "${WORK}/out.txt" "${out}")
file(WRITE "${WORK}/err.txt" "${err}")
must_pass("the host")
foreach(command GetDeviceInfo GetGold GetLastGold)
  if(NOT out MATCHES "\"cmd\": *\"${command}\"")
    message(FATAL_ERROR "the host was not asked for ${command}:\n${out}")
  endif()
endforeach()

# The coins the host reported are the player's, in the player file.
execute_process(COMMAND sqlite3 "${WORK}/storage/data.sqlite" "SELECT num FROM OwnedGoldModel WHERE sn = '${serial}'"
  RESULT_VARIABLE rc OUTPUT_VARIABLE saved ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE)
must_pass("sqlite3 on the player file")
if(NOT saved STREQUAL "${coins}")
  message(FATAL_ERROR "the player file holds \"${saved}\" coins for ${serial}, not ${coins}\n${err}")
endif()
message(STATUS "the host built with ${WAY} ran; ${serial} has ${saved} coins")
