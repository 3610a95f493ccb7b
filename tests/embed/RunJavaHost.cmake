# Runs the Java host around libfrogpet (frogpet.test.EmbedHost), then checks
# what the game wrote to its log and what it saved in the player file.
#   cmake -DJAVA=... -DCLASSES=... -DLIBRARY=... -DPACKAGE=... -DFROGPET=... -DSCENE=...
#         -DWORK=... [-DPRELOAD=...] [-DSUPPRESSIONS=...] -P RunJavaHost.cmake
# PRELOAD (a sanitizer build): the libraries the launcher must load first.
cmake_minimum_required(VERSION 3.25)

set(serial "青蛙456🐸")
set(gold 25)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

set(env "FROGPET_LOG=info" "LC_ALL=C.UTF-8")
if(PRELOAD)
  # The VM's own signal handlers must see its faults (null checks, safepoints).
  list(APPEND env "LD_PRELOAD=${PRELOAD}"
    "ASAN_OPTIONS=detect_leaks=1:handle_segv=0:abort_on_error=0"
    "LSAN_OPTIONS=use_tls=0:suppressions=${SUPPRESSIONS}")
endif()
string(TIMESTAMP t0 "%s%f")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ${env}
    "${JAVA}" -Xcheck:jni -cp "${CLASSES}" frogpet.test.EmbedHost
    "${LIBRARY}" "${PACKAGE}" "${WORK}/storage" "${WORK}/delivered.txt" "${serial}" ${gold}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE log)
string(TIMESTAMP t1 "%s%f")
math(EXPR ms "(${t1} - ${t0}) / 1000")
file(WRITE "${WORK}/host.txt" "${out}")
file(WRITE "${WORK}/log.txt" "${log}")
message(STATUS "the Java host ran for ${ms} ms (VM start included)\n${out}")
set(failures 0)
macro(fail text)
  message(SEND_ERROR "${text}")
  math(EXPR failures "${failures} + 1")
endmacro()
if(NOT rc EQUAL 0)
  fail("the Java host ended with ${rc}; the game's log is ${WORK}/log.txt")
endif()
# -Xcheck:jni writes its complaints to the standard output.
if(out MATCHES "WARNING in native method|FATAL ERROR in native method")
  fail("the JNI checker complained")
endif()

# The log, one entry per line.
string(REPLACE ";" "\\;" log_lines "${log}")
string(REPLACE "\n" ";" log_lines "${log_lines}")
set(received "")
set(after_received "")
set(expect_next OFF)
foreach(line IN LISTS log_lines)
  if(expect_next)
    list(APPEND after_received "${line}")
    set(expect_next OFF)
  endif()
  if(line MATCHES "【veldt】====== 接收到App数据 jsonStr = (.*)$")
    list(APPEND received "${CMAKE_MATCH_1}")
    set(expect_next ON)
  endif()
endforeach()

# What the host delivered, in order, and the commands it saw.
file(STRINGS "${WORK}/delivered.txt" delivered ENCODING UTF-8)
list(POP_BACK delivered commands)
message(STATUS "${commands}")
# The lone surrogate's text came second: it is received, and refused as
# invalid UTF-8; every other text is received byte for byte in order.
list(LENGTH received n_received)
if(n_received LESS 2)
  fail("the game received ${n_received} host text(s)")
else()
  list(GET received 1 lone)
  list(GET after_received 1 lone_refusal)
  list(REMOVE_AT received 1)
  list(REMOVE_AT after_received 1)
  if(NOT lone MATCHES "^\\{\"cmd\":\"Echo\",\"text\":\"")
    fail("the second text received is not the lone surrogate's: ${lone}")
  endif()
  if(NOT lone_refusal MATCHES "\\[error\\] host command refused at byte 22: invalid UTF-8 in text$")
    fail("the lone surrogate's text was not refused as invalid UTF-8: ${lone_refusal}")
  endif()
endif()
if(NOT received STREQUAL delivered)
  fail("received in this order:\n  ${received}\nexpected:\n  ${delivered}")
endif()
list(GET after_received 0 not_json_refusal)
if(NOT not_json_refusal MATCHES "\\[error\\] host command refused at byte 0: expected a JSON object")
  fail("the text that is not JSON was not refused: ${not_json_refusal}")
endif()
string(FIND "${log}" "] [info] GetDeviceInfo sn=|${serial}|\n" at)
if(at LESS 0)
  fail("the serial did not arrive byte for byte")
endif()
# Java to the game through the link: the activity's own text form, logged by
# the bridge at each send.
string(FIND "${log}" "] [info] 宿主活动 🐸\n" at)
if(at LESS 0)
  fail("the activity's text form did not arrive byte for byte")
endif()

# The second game's host threw in VeldtMsg: the failure is logged, the game
# went on (the Java host checked its codes).
string(FIND "${log}" "] [info] 【veldt】发送数据给安卓失败 err = java.lang.IllegalStateException: 宿主拒绝\n" at)
if(at LESS 0)
  fail("the host's exception was not logged as a failed send")
endif()

# With the home panel in the scene the game asks for the coins, and the host's
# answer is credited to the serial's coin record.
file(READ "${SCENE}" scene_text)
execute_process(COMMAND "${FROGPET}" status --storage "${WORK}/storage" --serial "${serial}"
  RESULT_VARIABLE status_rc OUTPUT_VARIABLE status ERROR_VARIABLE status_err)
file(WRITE "${WORK}/status.json" "${status}")
# The panel is in the scene itself or made from its template.
if(scene_text MATCHES "\"HomePanelController\"|\"UI/HomePanel\"")
  if(NOT commands STREQUAL "commands: GetDeviceInfo GetGold GetLastGold")
    fail("the host received ${commands}")
  endif()
  string(JSON coins ERROR_VARIABLE json_error GET "${status}" coins)
  if(json_error OR NOT coins STREQUAL "${gold}")
    fail("the player file holds ${coins} coins for ${serial} (expected ${gold}): ${status}${json_error}")
  endif()
else()
  # The scene without its home panel: only the serial is asked for, and
  # nothing loads the player's records.
  if(NOT commands STREQUAL "commands: GetDeviceInfo")
    fail("the host received ${commands}")
  endif()
  string(JSON found ERROR_VARIABLE json_error GET "${status}" found)
  if(json_error OR found)
    fail("a player file was written without the home panel: ${status}${json_error}")
  endif()
endif()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} check(s) failed; the game's log is ${WORK}/log.txt")
endif()
message(STATUS "the Java host's checks and the saved state hold")
