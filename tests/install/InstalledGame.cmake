# Runs an installed frogpet as a player does: from another folder, with HOME
# and the XDG folders inside WORK, after the installed tree was moved.
#
#   cmake -DTREE=<installed prefix> | -DDEBS=<a.deb;b.deb> (unpacked with dpkg -x, prefix /usr)
#         -DWORK=<folder> -DBINDIR=bin -DPACKAGEDIR=share/frogpet -DLIBDIR=lib -DMODULEDIR=lib/frogpet
#         [-DSCENARIO=<file>] [-DREFERENCE=<frogpet of the build, for the scenario's transcript>]
#         [-DBUILT_PACKAGE=<the build's package folder, which the installed program must not name>]
#         [-DNO_WINDOW=ON (a build without the window front end)]
#         -P InstalledGame.cmake
#
# Checks: the installed files (executable, package folder, library with its
# SONAME, header, CMake package, frogpet.pc, desktop entry, icons, metainfo);
# a headless run puts the player file in $XDG_DATA_HOME/frogpet, or in
# --storage; the window front end draws a screenshot; FROGPET_PACKAGE and --package decide the package folder over the
# installed one; the scenario passes and prints what the build's program
# prints; nothing is written into the installed tree.
cmake_minimum_required(VERSION 3.25)
set(failures 0)
macro(fail text)
  message(SEND_ERROR "${text}")
  math(EXPR failures "${failures} + 1")
endmacro()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/root")
if(DEBS)
  foreach(deb IN LISTS DEBS)
    execute_process(COMMAND dpkg -x "${deb}" "${WORK}/root" RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "dpkg -x ${deb} ended with ${rc}: ${err}")
    endif()
  endforeach()
else()
  file(COPY "${TREE}/" DESTINATION "${WORK}/root/usr")
endif()
# The tree moves after it was installed: the program must find its package
# from where it now is.
file(RENAME "${WORK}/root" "${WORK}/moved")
set(prefix "${WORK}/moved/usr")
set(frogpet "${prefix}/${BINDIR}/frogpet")
set(package "${prefix}/${PACKAGEDIR}")

# The installed files.
set(app_id org.frogpet.frogpet)
foreach(f
    "${BINDIR}/frogpet" "${PACKAGEDIR}/assets/excel.sqlite" "${PACKAGEDIR}/assets/scenes/home.json"
    "${PACKAGEDIR}/assets/Audio/itemclick.wav"
    "${LIBDIR}/libfrogpet.so.0" "${LIBDIR}/libfrogpet.so" "include/frogpet/frogpet.h"
    "${LIBDIR}/cmake/frogpet/frogpetConfig.cmake" "${LIBDIR}/pkgconfig/frogpet.pc" "share/java/frogpet.jar"
    "share/applications/${app_id}.desktop" "share/metainfo/${app_id}.metainfo.xml"
    "share/icons/hicolor/scalable/apps/${app_id}.svg" "share/icons/hicolor/256x256/apps/${app_id}.png")
  if(NOT EXISTS "${prefix}/${f}")
    fail("not installed: ${f}")
  endif()
endforeach()
if(NOT NO_WINDOW AND NOT EXISTS "${prefix}/${MODULEDIR}/libfrogpet_window.so")
  fail("not installed: ${MODULEDIR}/libfrogpet_window.so")
endif()
if(EXISTS "${prefix}/share/icons/hicolor/256x256/apps/${app_id}.png")
  # A PNG's width and height, 4 bytes each, follow its 16-byte header.
  file(READ "${prefix}/share/icons/hicolor/256x256/apps/${app_id}.png" size HEX OFFSET 16 LIMIT 8)
  if(NOT size STREQUAL "0000010000000100")
    fail("the 256 px icon is not 256 x 256 pixels (${size})")
  endif()
endif()
find_program(READELF readelf)
if(READELF AND EXISTS "${prefix}/${LIBDIR}/libfrogpet.so.0")
  execute_process(COMMAND ${READELF} -d "${prefix}/${LIBDIR}/libfrogpet.so.0" OUTPUT_VARIABLE dynamic)
  if(NOT dynamic MATCHES "Library soname: \\[libfrogpet\\.so\\.0\\]")
    fail("libfrogpet.so.0 does not carry the SONAME libfrogpet.so.0")
  endif()
  if(dynamic MATCHES "R(UN)?PATH")
    fail("the installed library names a run path:\n${dynamic}")
  endif()
endif()
if(BUILT_PACKAGE)
  file(STRINGS "${frogpet}" named REGEX "${BUILT_PACKAGE}")
  if(named)
    fail("the installed frogpet names the build's package folder ${BUILT_PACKAGE}")
  endif()
endif()

file(GLOB_RECURSE tree_before LIST_DIRECTORIES true "${WORK}/moved/*")

# run(<case> <expected exit> <env...> -- <arguments...>): frogpet from
# WORK/<case>/elsewhere with HOME, XDG_DATA_HOME, XDG_CONFIG_HOME and
# XDG_CACHE_HOME inside WORK/<case>. Sets out, err, home.
function(run case expected)
  set(home "${WORK}/${case}/home")
  file(MAKE_DIRECTORY "${home}" "${WORK}/${case}/elsewhere")
  set(env)
  set(args)
  set(into env)
  foreach(a IN LISTS ARGN)
    if(a STREQUAL "--")
      set(into args)
    else()
      list(APPEND ${into} "${a}")
    endif()
  endforeach()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=FROGPET_PACKAGE --unset=FROGPET_STORAGE --unset=DISPLAY
      --unset=WAYLAND_DISPLAY HOME=${home} XDG_DATA_HOME=${home}/data XDG_CONFIG_HOME=${home}/config
      XDG_CACHE_HOME=${home}/cache TZ=UTC0 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ${env}
      "${frogpet}" ${args}
    WORKING_DIRECTORY "${WORK}/${case}/elsewhere"
    RESULT_VARIABLE rc OUTPUT_VARIABLE o ERROR_VARIABLE e)
  file(WRITE "${WORK}/${case}/out.txt" "${o}")
  file(WRITE "${WORK}/${case}/err.txt" "${e}")
  if(NOT rc STREQUAL "${expected}")
    fail("${case}: frogpet ${args} ended with ${rc}, not ${expected}:\n${e}\n${o}")
  endif()
  set(out "${o}" PARENT_SCOPE)
  set(home "${home}" PARENT_SCOPE)
endfunction()

# A headless run: the player file in the user's data folder.
run(headless 0 -- --headless --frames 120 --serial installed --gold 30)
if(NOT out MATCHES "frogpet: player file: ${home}/data/frogpet/data.sqlite\n")
  fail("headless: the player file is not in \$XDG_DATA_HOME/frogpet:\n${out}")
endif()
if(NOT EXISTS "${home}/data/frogpet/data.sqlite")
  fail("headless: no ${home}/data/frogpet/data.sqlite")
endif()
if(NOT out MATCHES "ran 120 headless frames")
  fail("headless: the frames did not run:\n${out}")
endif()

# --storage: the player file goes there, and nothing into the data folder.
run(storage 0 -- --headless --frames 30 --serial installed --storage "${WORK}/storage/chosen")
if(NOT EXISTS "${WORK}/storage/chosen/data.sqlite" OR EXISTS "${home}/data/frogpet/data.sqlite")
  fail("storage: the player file is not only in the --storage folder:\n${out}")
endif()

# FROGPET_PACKAGE wins over the installed package folder, --package over both.
file(MAKE_DIRECTORY "${WORK}/empty-package")
run(package-variable 3 FROGPET_PACKAGE=${WORK}/empty-package -- --headless --frames 10)
run(package-flag 0 FROGPET_PACKAGE=${WORK}/empty-package -- --headless --frames 10 --package "${package}")

# The window front end draws a frame from the installed package (SDL's
# offscreen driver: no display needed).
if(NOT NO_WINDOW)
  run(window 0 SDL_VIDEODRIVER=offscreen -- --screenshot "${WORK}/window/home.png" --frames 3)
  if(NOT EXISTS "${WORK}/window/home.png")
    fail("window: no screenshot drawn")
  endif()
endif()

if(SCENARIO)
  run(scenario 0 -- --headless --scenario "${SCENARIO}" --storage "${WORK}/scenario/storage")
  if(REFERENCE)
    file(MAKE_DIRECTORY "${WORK}/scenario/reference")
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env TZ=UTC0 FROGPET_LOG=off
        "${REFERENCE}" --headless --scenario "${SCENARIO}" --storage "${WORK}/scenario/reference"
      OUTPUT_VARIABLE reference RESULT_VARIABLE rc)
    file(READ "${WORK}/scenario/out.txt" installed_transcript)
    if(NOT rc EQUAL 0 OR NOT installed_transcript STREQUAL reference)
      file(WRITE "${WORK}/scenario/reference.txt" "${reference}")
      fail("scenario: the installed program printed another transcript than the build's "
        "(${WORK}/scenario/out.txt, reference.txt)")
    endif()
  endif()
endif()

file(GLOB_RECURSE tree_after LIST_DIRECTORIES true "${WORK}/moved/*")
if(NOT tree_after STREQUAL tree_before)
  set(added ${tree_after})
  list(REMOVE_ITEM added ${tree_before})
  fail("the runs wrote into the installed tree: ${added}")
endif()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} check(s) of the installed game failed (see ${WORK})")
endif()
message(STATUS "the installed game ran from ${WORK}/moved")
