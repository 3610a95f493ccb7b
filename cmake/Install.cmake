# What `cmake --install` puts where (folders: cmake/InstallDirs.cmake):
#   <bindir>/frogpet                       the game
#   <libdir>/frogpet/libfrogpet_window.so  its window front end, loaded when a window opens
#   <packagedir>/assets/...                its package folder, as the build made it
#   <libdir>/libfrogpet.so.0               the game for host applications (public SONAME)
#   <includedir>/frogpet/frogpet.h         its C entry
#   <libdir>/cmake/frogpet/, <libdir>/pkgconfig/frogpet.pc
#   <datadir>/java/frogpet-<version>.jar   the Java binding (when a JDK was found), and frogpet.jar
#                                          linked to it (the Debian Java policy's names)
#   <datadir>/applications, icons/hicolor, metainfo: the desktop entry
# Components: "game" (executables, package folder, desktop entry), "library"
# (libfrogpet.so.0), "dev" (header, link name, CMake package, frogpet.pc, jar).
include(CMakePackageConfigHelpers)

set(FROGPET_APP_ID org.frogpet.frogpet)

install(TARGETS frogpet RUNTIME DESTINATION ${FROGPET_INSTALL_BINDIR} COMPONENT game)
# The window front end, a module only the executable loads: a private folder.
if(TARGET frogpet_window)
  install(TARGETS frogpet_window LIBRARY DESTINATION ${FROGPET_INSTALL_MODULEDIR} COMPONENT game)
endif()
install(DIRECTORY ${FROGPET_PACKAGE_DIR}/ DESTINATION ${FROGPET_INSTALL_PACKAGEDIR} COMPONENT game)

# libfrogpet is a public library: hosts link it by name through find_package
# or pkg-config, so it lives in the library folder with a versioned SONAME
# that changes when its C entry breaks callers. Only frogpet_* (and the JNI
# entry) leave it (embed/frogpet.map).
set_target_properties(frogpet_embed PROPERTIES
  VERSION 0.1.0 SOVERSION 0 EXPORT_NAME frogpet)
target_include_directories(frogpet_embed INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
install(TARGETS frogpet_embed EXPORT frogpetTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library NAMELINK_COMPONENT dev)
install(FILES ${PROJECT_SOURCE_DIR}/embed/frogpet.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/frogpet COMPONENT dev)

# The CMake package: frogpet::frogpet, and frogpet_PACKAGE_DIR naming the
# installed package folder a host can hand to frogpet_start.
set(FROGPET_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/frogpet)
install(EXPORT frogpetTargets NAMESPACE frogpet:: DESTINATION ${FROGPET_CMAKE_DIR} COMPONENT dev)
configure_package_config_file(${PROJECT_SOURCE_DIR}/packaging/frogpetConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/packaging/frogpetConfig.cmake
  INSTALL_DESTINATION ${FROGPET_CMAKE_DIR}
  PATH_VARS FROGPET_INSTALL_PACKAGEDIR CMAKE_INSTALL_INCLUDEDIR)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/packaging/frogpetConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/frogpetConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/packaging/frogpetConfigVersion.cmake
  DESTINATION ${FROGPET_CMAKE_DIR} COMPONENT dev)

# frogpet.pc names its folders from its own place (${pcfiledir}), so it holds
# for any prefix and after the tree is moved.
file(RELATIVE_PATH FROGPET_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(${PROJECT_SOURCE_DIR}/packaging/frogpet.pc.in ${CMAKE_CURRENT_BINARY_DIR}/packaging/frogpet.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/frogpet.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)

# The Java binding, compiled for Java 11 and later.
if(EXISTS "${FROGPET_JAVA_HOME}/bin/javac" AND EXISTS "${FROGPET_JAVA_HOME}/bin/jar")
  set(jar_classes ${CMAKE_CURRENT_BINARY_DIR}/packaging/java-classes)
  set(jar ${CMAKE_CURRENT_BINARY_DIR}/packaging/frogpet-${PROJECT_VERSION}.jar)
  set(jar_link ${CMAKE_CURRENT_BINARY_DIR}/packaging/frogpet.jar)
  file(CREATE_LINK frogpet-${PROJECT_VERSION}.jar ${jar_link} SYMBOLIC)
  add_custom_command(OUTPUT ${jar}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${jar_classes}
    COMMAND "${FROGPET_JAVA_HOME}/bin/javac" --release 11 -encoding UTF-8 -Xlint:all -Werror -d ${jar_classes}
      ${FROGPET_EMBED_JAVA_SOURCES}
    # A fixed date in the archive: the same sources make the same jar.
    COMMAND "${FROGPET_JAVA_HOME}/bin/jar" --create --file ${jar} --date 2026-01-01T00:00:00Z -C ${jar_classes} .
    DEPENDS ${FROGPET_EMBED_JAVA_SOURCES}
    COMMENT "Packing the Java binding of libfrogpet")
  add_custom_target(frogpet_jar ALL DEPENDS ${jar})
  install(FILES ${jar} ${jar_link} DESTINATION ${CMAKE_INSTALL_DATADIR}/java COMPONENT dev)
endif()

# The desktop entry, its icons (the scalable picture and a 256 px one drawn
# from it) and the AppStream metadata.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${FROGPET_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${FROGPET_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/frogpet.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${FROGPET_APP_ID}.svg COMPONENT game)
find_package(SDL2 QUIET CONFIG)
find_package(SDL2_image QUIET CONFIG)  # no version: Debian's version file is unfilled
if(TARGET SDL2_image::SDL2_image)
  add_executable(frogpet_svg_to_png ${PROJECT_SOURCE_DIR}/packaging/SvgToPng.cpp)
  target_link_libraries(frogpet_svg_to_png PRIVATE SDL2::SDL2 SDL2_image::SDL2_image)
  set(icon_png ${CMAKE_CURRENT_BINARY_DIR}/packaging/${FROGPET_APP_ID}.png)
  add_custom_command(OUTPUT ${icon_png}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
      $<TARGET_FILE:frogpet_svg_to_png> ${PROJECT_SOURCE_DIR}/packaging/frogpet.svg 256 ${icon_png}
    DEPENDS frogpet_svg_to_png ${PROJECT_SOURCE_DIR}/packaging/frogpet.svg
    COMMENT "Drawing the 256 px icon" VERBATIM)
  add_custom_target(frogpet_icon ALL DEPENDS ${icon_png})
  install(FILES ${icon_png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps COMPONENT game)
endif()
