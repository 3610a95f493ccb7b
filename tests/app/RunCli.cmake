# Checks of the executable's command line as a new user meets it.
# cmake -DFROGPET=<exe> -DWORK=<folder> -P RunCli.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/home)

function(expect_in text fragment what)
  string(FIND "${text}" "${fragment}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${what}: \"${fragment}\" not in:\n${text}")
  endif()
endfunction()

# No option at all on a fresh machine without a display: headless, the
# user's data folder, created.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=XDG_DATA_HOME --unset=FROGPET_STORAGE --unset=DISPLAY
    --unset=WAYLAND_DISPLAY --unset=SDL_VIDEODRIVER HOME=${WORK}/home FROGPET_LOG=off ${FROGPET}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "frogpet ended with ${rc}: ${out}${err}")
endif()
expect_in("${out}" "frogpet: player file: ${WORK}/home/.local/share/frogpet/data.sqlite\n" "fresh start")
if(NOT IS_DIRECTORY ${WORK}/home/.local/share/frogpet)
  message(FATAL_ERROR "the storage folder was not created")
endif()

# --help names every option.
execute_process(COMMAND ${FROGPET} --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
foreach(option --headless --scenario --serial --gold --last-gold --storage --package --seed --frame-rate --clock status)
  expect_in("${help}" "${option}" "--help")
endforeach()

# A start clock the system clock cannot hold is refused, not run.
execute_process(
  COMMAND ${FROGPET} --headless --frames 1 --storage ${WORK}/far --clock "9999-12-31 23:59:59"
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "--clock in the year 9999 ended with ${rc}: ${out}${err}")
endif()

# status: nothing saved yet for this user; the report says so, exit 1.
execute_process(
  COMMAND ${FROGPET} status --serial 456 --storage ${WORK}/empty
  OUTPUT_VARIABLE report RESULT_VARIABLE rc)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "status on an empty folder ended with ${rc}: ${report}")
endif()
expect_in("${report}" "\"found\": false" "status")
if(EXISTS ${WORK}/empty/data.sqlite)
  message(FATAL_ERROR "status created a player file")
endif()

# status after a short run: the coins the host reported are saved.
file(WRITE ${WORK}/coins.jsonl "{\"hostAnswers\": {\"serial\": \"456\", \"gold\": 42}}\n{\"frames\": 3}\n{\"expect\": {\"coins\": 42}}\n")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env TZ=UTC0 ${FROGPET} --scenario ${WORK}/coins.jsonl --storage ${WORK}/played
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the coin scenario ended with ${rc}: ${out}${err}")
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env TZ=UTC0 ${FROGPET} status --serial 456 --storage ${WORK}/played --clock "2025-03-01 10:00:00"
  OUTPUT_VARIABLE report RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "status after a run ended with ${rc}: ${report}")
endif()
expect_in("${report}" "\"coins\": 42" "status after a run")
expect_in("${report}" "\"clock\": \"2025-03-01 10:00:00\"" "status --clock")

# A malformed scenario line: its number and the reason, exit 2.
file(WRITE ${WORK}/bad.jsonl "{\"frames\": 1}\n{\"tap\": 3}\n")
execute_process(
  COMMAND ${FROGPET} --scenario ${WORK}/bad.jsonl --storage ${WORK}/s
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "a malformed scenario ended with ${rc}")
endif()
expect_in("${err}" "scenario line 2: \"tap\" takes an object path" "malformed scenario")
message(STATUS "the command line works as documented")
