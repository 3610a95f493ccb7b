# Where `cmake --install` puts the game, under any prefix. Every folder is
# relative to the prefix, so an installed tree can be moved as a whole: the
# executable finds the package folder from its own folder (app/).
include(GNUInstallDirs)
set(FROGPET_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR} CACHE STRING
  "folder of the frogpet executable, under the prefix (Debian: games)")
set(FROGPET_INSTALL_PACKAGEDIR ${CMAKE_INSTALL_DATADIR}/frogpet CACHE STRING
  "the package folder (assets/), under the prefix (Debian: share/games/frogpet)")
set(FROGPET_INSTALL_MODULEDIR ${CMAKE_INSTALL_LIBDIR}/frogpet CACHE STRING
  "the executable's private modules (the window front end), under the prefix")
foreach(dir FROGPET_INSTALL_BINDIR FROGPET_INSTALL_PACKAGEDIR FROGPET_INSTALL_MODULEDIR CMAKE_INSTALL_LIBDIR
    CMAKE_INSTALL_INCLUDEDIR CMAKE_INSTALL_DATADIR)
  if(IS_ABSOLUTE "${${dir}}")
    message(FATAL_ERROR "${dir} must be relative to the install prefix (is ${${dir}})")
  endif()
endforeach()

# The executable looks for its window module from its own folder (app/).
file(RELATIVE_PATH FROGPET_WINDOW_MODULE_DIR /prefix/${FROGPET_INSTALL_BINDIR} /prefix/${FROGPET_INSTALL_MODULEDIR})
