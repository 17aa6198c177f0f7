# Installs the engine's libraries and headers with a CMake package, so a game
# can say find_package(Brindlecore) and link brindle::engine (plus one
# backend: brindle::platform_sdl for a window, brindle::platform_headless for
# tests).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

get_property(brindle_targets GLOBAL PROPERTY BRINDLE_INSTALL_TARGETS)
foreach(target IN LISTS brindle_targets)
  string(REGEX REPLACE "^brindle_" "" export_name ${target})
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${export_name})
  add_library(brindle::${export_name} ALIAS ${target})
endforeach()

install(TARGETS ${brindle_targets} EXPORT BrindlecoreTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY engine platform
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/brindle
  FILES_MATCHING PATTERN "*.h")
install(EXPORT BrindlecoreTargets
  NAMESPACE brindle::
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Brindlecore)

set(BRINDLE_WITH_SDL ${BRINDLE_BUILD_SDL})
configure_package_config_file(cmake/BrindlecoreConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/BrindlecoreConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Brindlecore)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/BrindlecoreConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES
  ${CMAKE_CURRENT_BINARY_DIR}/BrindlecoreConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/BrindlecoreConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Brindlecore)
