# Runs one scenario twice, each time on a fresh storage folder, and checks
# that it passed and printed the same bytes both times.
# cmake -DFROGPET=<exe> -DSCENARIO=<file> -DWORK=<folder> -P RunScenario.cmake
foreach(run 1 2)
  file(REMOVE_RECURSE ${WORK}/storage${run})
  file(MAKE_DIRECTORY ${WORK}/storage${run})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env TZ=UTC0 FROGPET_LOG=off
      ${FROGPET} --headless --scenario ${SCENARIO} --storage ${WORK}/storage${run}
    OUTPUT_FILE ${WORK}/out${run}.txt
    ERROR_VARIABLE err
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    file(READ ${WORK}/out${run}.txt out)
    message(FATAL_ERROR "${SCENARIO} (run ${run}) ended with ${rc}:\n${err}\n--- output ---\n${out}")
  endif()
endforeach()
file(READ ${WORK}/out1.txt first)
file(READ ${WORK}/out2.txt second)
if(NOT first STREQUAL second)
  message(FATAL_ERROR "${SCENARIO}: two runs printed different output (see ${WORK}/out1.txt and out2.txt)")
endif()
string(REGEX MATCH "passed [0-9]+ expectations, [0-9]+ frames" summary "${first}")
message(STATUS "${SCENARIO}: ${summary}")
