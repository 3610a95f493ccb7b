# Builds excel.sqlite from the SQL files, in one transaction, into a
# temporary file that is checked and then renamed over OUTPUT: a failed
# build leaves the previous OUTPUT (or none), never a partial file.
#
#   cmake -DSQLITE3=... -DOUTPUT=... -DSOURCES="a.sql;b.sql" -P CompileGameData.cmake
foreach(var SQLITE3 OUTPUT SOURCES)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CompileGameData: ${var} not given")
  endif()
endforeach()

get_filename_component(out_dir "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${out_dir}")
set(temp "${OUTPUT}.building")
set(script "${OUTPUT}.building.sql")
file(REMOVE "${temp}" "${temp}-journal" "${script}")

set(text "pragma journal_mode=delete;\nbegin;\n")
foreach(source ${SOURCES})
  file(READ "${source}" part)
  string(APPEND text "${part}\n")
endforeach()
string(APPEND text "commit;\nvacuum;\n")
file(WRITE "${script}" "${text}")

execute_process(
  COMMAND "${SQLITE3}" -bail "${temp}"
  INPUT_FILE "${script}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0)
  execute_process(
    COMMAND "${SQLITE3}" "${temp}" "pragma integrity_check;"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err2)
  string(STRIP "${out}" out)
  if(NOT out STREQUAL "ok")
    set(rc 1)
    set(err "integrity check: ${out} ${err2}")
  endif()
endif()
file(REMOVE "${script}")
if(NOT rc EQUAL 0)
  file(REMOVE "${temp}" "${temp}-journal")
  message(FATAL_ERROR "excel.sqlite not built: ${err}")
endif()
file(RENAME "${temp}" "${OUTPUT}")
