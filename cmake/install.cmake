# Install rules and the exported CMake package `moravale`: the libraries, the
# headers of their HEADERS file sets, moravaleTargets.cmake with the targets
# under the moravale:: namespace, and the config and version files that
# find_package reads. Nothing of sim/, testing/ or the apps is installed.
include(CMakePackageConfigHelpers)

set(MORAVALE_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/moravale)

set(moravale_installed_targets moravale_layer)
# Left out of a build that skips shadergen/ (MORAVALE_SKIP_DIRS).
if(TARGET moravale_shadergen)
  list(APPEND moravale_installed_targets moravale_shadergen)
endif()

install(TARGETS ${moravale_installed_targets}
  EXPORT moravaleTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

install(EXPORT moravaleTargets
  NAMESPACE moravale::
  DESTINATION ${MORAVALE_INSTALL_CMAKEDIR})

configure_package_config_file(
  ${PROJECT_SOURCE_DIR}/cmake/moravaleConfig.cmake.in
  ${PROJECT_BINARY_DIR}/moravaleConfig.cmake
  INSTALL_DESTINATION ${MORAVALE_INSTALL_CMAKEDIR})
# Before 1.0 a minor version may change the interface the host implements.
write_basic_package_version_file(
  ${PROJECT_BINARY_DIR}/moravaleConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)

install(FILES
  ${PROJECT_BINARY_DIR}/moravaleConfig.cmake
  ${PROJECT_BINARY_DIR}/moravaleConfigVersion.cmake
  DESTINATION ${MORAVALE_INSTALL_CMAKEDIR})
