# The executable copied alone into a folder, without libfrogpet_window.so:
# a start that would open a window runs headless and names the reason, a
# screenshot fails, a damaged module is passed over the same way, and a
# scenario plays as it does beside the module.
# cmake -DFROGPET=<exe> -DSCENARIO=<file> -DWORK=<folder> -P RunWithoutWindow.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/alone)
file(COPY ${FROGPET} DESTINATION ${WORK}/alone)
get_filename_component(name ${FROGPET} NAME)
set(alone ${WORK}/alone/${name})
set(env ${CMAKE_COMMAND} -E env --unset=FROGPET_WINDOW_MODULE SDL_VIDEODRIVER=offscreen FROGPET_LOG=off)

execute_process(COMMAND ${env} ${alone} --frames 3 --storage ${WORK}/play
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "a start without the module ended with ${rc}: ${out}${err}")
endif()
foreach(fragment "no window front end (no libfrogpet_window.so in ${WORK}/alone" "running headless"
    "ran 3 headless frames")
  string(FIND "${out}" "${fragment}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "\"${fragment}\" not in:\n${out}")
  endif()
endforeach()

execute_process(COMMAND ${env} ${alone} --frames 3 --storage ${WORK}/shot --screenshot ${WORK}/shot.png
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
string(FIND "${err}" "no screenshot" at)
if(NOT rc EQUAL 1 OR at EQUAL -1 OR EXISTS ${WORK}/shot.png)
  message(FATAL_ERROR "a screenshot without the module ended with ${rc}: ${out}${err}")
endif()


# A damaged module named in its place: the same headless start, the
# loader's reason given.
file(WRITE ${WORK}/damaged.so "not a module")
execute_process(COMMAND ${CMAKE_COMMAND} -E env FROGPET_WINDOW_MODULE=${WORK}/damaged.so SDL_VIDEODRIVER=offscreen
    FROGPET_LOG=off ${alone} --frames 3 --storage ${WORK}/damaged
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
string(FIND "${out}" "no window front end (${WORK}/damaged.so: " at)
if(NOT rc EQUAL 0 OR at EQUAL -1)
  message(FATAL_ERROR "a start with a damaged module ended with ${rc}: ${out}${err}")
endif()

set(FROGPET ${alone})
include(${CMAKE_CURRENT_LIST_DIR}/RunScenario.cmake)
