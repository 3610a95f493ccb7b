# Checks that includes point down the layers only:
#   app → scene ui pet → game → host data motion → engine (engine/sdl: the
#   only place besides app/ that includes SDL).
# Run as: cmake -DROOT=<source dir> -P Layering.cmake
set(rules
  "engine|host/ data/ game/ pet/ motion/ ui/ scene/ app/ SDL"
  "host|data/ game/ pet/ motion/ ui/ scene/ app/ SDL"
  "data|host/ game/ pet/ motion/ ui/ scene/ app/ SDL"
  "motion|host/ data/ game/ pet/ ui/ scene/ app/ SDL"
  "game|pet/ ui/ scene/ app/ SDL"
  "pet|ui/ scene/ app/ SDL"
  "ui|scene/ app/ SDL"
  "scene|app/ SDL")
set(failures 0)
foreach(rule ${rules})
  string(REPLACE "|" ";" parts "${rule}")
  list(GET parts 0 folder)
  list(GET parts 1 forbidden)
  string(REPLACE " " ";" forbidden "${forbidden}")
  file(GLOB_RECURSE sources "${ROOT}/${folder}/*.hpp" "${ROOT}/${folder}/*.cpp" "${ROOT}/${folder}/*.h")
  foreach(src ${sources})
    if(src MATCHES "/engine/sdl/")
      continue()
    endif()
    file(STRINGS "${src}" includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${includes})
      foreach(bad ${forbidden})
        if(bad STREQUAL "SDL")
          set(pattern "[<\"]SDL")
        else()
          set(pattern "[<\"]${bad}")
        endif()
        if(line MATCHES "${pattern}")
          message(SEND_ERROR "${src}: ${line} (a ${folder}/ file must not include ${bad})")
          math(EXPR failures "${failures} + 1")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} include(s) point up the layers")
endif()
message(STATUS "layering: every include points down")
