# libfrogpet.so exports its C entry (every function frogpet.h declares) and
# the JNI entry of frogpet.FrogpetGame (every native method of the binding,
# JNI_OnLoad, JNI_OnUnload), and nothing else: the game's own symbols stay
# inside, whatever the architecture or the sanitizers.
# cmake -DNM=<nm of the target> -DLIBRARY=<libfrogpet.so> -DHEADER=<frogpet.h>
#       -DBINDING=<FrogpetGame.java> -DJNI=ON|OFF -P CheckExports.cmake
execute_process(COMMAND ${NM} -D --defined-only --format=posix ${LIBRARY}
  OUTPUT_VARIABLE listing ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} ${LIBRARY} ended with ${rc}: ${err}")
endif()
string(REGEX MATCHALL "(^|\n)[^ \n]+" exported "${listing}")
list(TRANSFORM exported STRIP)

file(READ ${HEADER} header)
string(REGEX MATCHALL "[ *]frogpet_[a-z_]+\\(" expected "${header}")
list(TRANSFORM expected REPLACE "^[ *](.*)\\($" "\\1")
if(JNI)
  file(READ ${BINDING} binding)
  string(REGEX MATCHALL "native [A-Za-z]+ [A-Za-z]+\\(" methods "${binding}")
  list(TRANSFORM methods REPLACE "^native [A-Za-z]+ ([A-Za-z]+)\\($" "Java_frogpet_FrogpetGame_\\1")
  list(APPEND expected ${methods} JNI_OnLoad JNI_OnUnload)
endif()
list(REMOVE_DUPLICATES expected)
if(NOT expected)
  message(FATAL_ERROR "no entry found in ${HEADER}")
endif()

set(extra ${exported})
list(REMOVE_ITEM extra ${expected})
set(absent ${expected})
list(REMOVE_ITEM absent ${exported})
if(extra OR absent)
  message(FATAL_ERROR "${LIBRARY}:\n  exported beyond the entries: ${extra}\n  entries not exported: ${absent}")
endif()
list(LENGTH exported count)
message(STATUS "${LIBRARY}: exports the ${count} entries only")
