# Checks that includes point down the layers only:
#   embed → app → scene ui pet → game → host data motion → engine, and inside the
#   engine each module includes only the modules below it (the same order as
#   the link lines in engine/CMakeLists.txt). Only engine/sdl/ and app/
#   include SDL; no source includes tests/. bench/<folder>/ follows the rule
#   of <folder>/; fuzz/ may use every library, app/ included, and the test
#   support.
# Relative includes ("../ui/X.hpp") are resolved against the including file
# first, as the compiler does, then named from the root.
# Run as: cmake -DROOT=<source dir> -P Layering.cmake
cmake_minimum_required(VERSION 3.25)
set(base "engine/platform engine/routine engine/core")
set(allowed_engine/platform "engine/platform")
set(allowed_engine/routine "engine/routine")
set(allowed_engine/core "${base}")
set(allowed_engine/assets "${base} engine/assets")
set(allowed_engine/render "${base} engine/assets engine/render")
set(allowed_engine/tween "${base} engine/tween")
set(allowed_engine/audio "${base} engine/assets engine/audio")
set(allowed_engine/fsm "${base} engine/fsm")
set(allowed_engine/ui "${base} engine/assets engine/render engine/ui")
set(allowed_engine/anim "${base} engine/assets engine/render engine/ui engine/anim")
set(allowed_engine/input "${base} engine/assets engine/render engine/ui engine/input")
set(engine_all "${base} engine/assets engine/render engine/tween engine/audio engine/fsm engine/ui engine/anim engine/input engine/services")
set(allowed_engine/services "${engine_all}")
set(allowed_engine/sdl "${engine_all} engine/sdl")
set(allowed_host "${engine_all} host")
set(allowed_data "${engine_all} data")
set(allowed_motion "${engine_all} motion")
set(allowed_game "${engine_all} host data motion game")
set(allowed_pet "${engine_all} host data motion game pet")
set(allowed_ui "${engine_all} host data motion game pet ui")
set(allowed_scene "${engine_all} host data motion game pet ui scene")
set(allowed_app "${engine_all} engine/sdl host data motion game pet ui scene app")
set(allowed_embed "${engine_all} host data motion game pet ui scene app embed")
set(allowed_fuzz "${engine_all} host data motion game pet ui scene app fuzz tests")

# The layer a root-relative path belongs to ("engine/render/X.hpp" →
# engine/render, "pet/X.hpp" → pet), or "" for a path outside the project.
function(layer_of path out)
  set(layer "")
  if(path MATCHES "^engine/([^/]+)/")
    set(layer "engine/${CMAKE_MATCH_1}")
  elseif(path MATCHES "^bench/([^/]+)/(.*)$")
    set(inner "${CMAKE_MATCH_1}/${CMAKE_MATCH_2}")
    if(CMAKE_MATCH_1 STREQUAL "engine")
      set(layer "engine/services")
    else()
      layer_of("${inner}" layer)
    endif()
  elseif(path MATCHES "^(host|data|motion|game|pet|ui|scene|app|embed|fuzz|tests)/")
    set(layer "${CMAKE_MATCH_1}")
  endif()
  set(${out} "${layer}" PARENT_SCOPE)
endfunction()

set(failures 0)
file(GLOB_RECURSE sources RELATIVE "${ROOT}"
  "${ROOT}/engine/*.hpp" "${ROOT}/engine/*.cpp" "${ROOT}/engine/*.h"
  "${ROOT}/host/*.hpp" "${ROOT}/host/*.cpp" "${ROOT}/data/*.hpp" "${ROOT}/data/*.cpp"
  "${ROOT}/motion/*.hpp" "${ROOT}/motion/*.cpp" "${ROOT}/game/*.hpp" "${ROOT}/game/*.cpp"
  "${ROOT}/pet/*.hpp" "${ROOT}/pet/*.cpp" "${ROOT}/ui/*.hpp" "${ROOT}/ui/*.cpp"
  "${ROOT}/scene/*.hpp" "${ROOT}/scene/*.cpp" "${ROOT}/app/*.hpp" "${ROOT}/app/*.cpp"
  "${ROOT}/embed/*.hpp" "${ROOT}/embed/*.cpp" "${ROOT}/embed/*.h"
  "${ROOT}/bench/*.hpp" "${ROOT}/bench/*.cpp" "${ROOT}/fuzz/*.hpp" "${ROOT}/fuzz/*.cpp")
foreach(src ${sources})
  layer_of("${src}" layer)
  if(layer STREQUAL "")
    continue()
  endif()
  if(NOT DEFINED allowed_${layer})
    message(SEND_ERROR "${src}: ${layer}/ has no place in the layers (add it to Layering.cmake)")
    math(EXPR failures "${failures} + 1")
    continue()
  endif()
  string(REPLACE " " ";" allowed "${allowed_${layer}}")
  get_filename_component(dir "${ROOT}/${src}" DIRECTORY)
  file(STRINGS "${ROOT}/${src}" includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${includes})
    if(NOT line MATCHES "#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
      continue()
    endif()
    set(quote "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")
    if(name MATCHES "^SDL" OR name MATCHES "/SDL[^/]*$")
      if(NOT layer MATCHES "^(engine/sdl|app)$")
        message(SEND_ERROR "${src}: ${line} (only engine/sdl/ and app/ include SDL)")
        math(EXPR failures "${failures} + 1")
      endif()
      continue()
    endif()
    # As the compiler looks: beside the including file first, then from the root.
    set(target "${name}")
    if(quote STREQUAL "\"" AND EXISTS "${dir}/${name}")
      get_filename_component(abs "${dir}/${name}" ABSOLUTE)
      file(RELATIVE_PATH target "${ROOT}" "${abs}")
    endif()
    layer_of("${target}" to)
    if(to STREQUAL "")
      continue()
    endif()
    if(NOT to IN_LIST allowed)
      message(SEND_ERROR "${src}: ${line} (a ${layer}/ file must not include ${to}/)")
      math(EXPR failures "${failures} + 1")
    endif()
  endforeach()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} include(s) point up the layers")
endif()
message(STATUS "layering: every include points down")
