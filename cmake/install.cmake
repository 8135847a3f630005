# Installs the core as the CMake package Pelmet: the public headers, the
# static library and PelmetConfig.cmake with its version file, so that
# another project writes
#   find_package(Pelmet 4.0 REQUIRED)
#   target_link_libraries(app PRIVATE pelmet::core)
# The tool is installed beside it when it is built, with its manual page.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(PELMET_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Pelmet)

set_target_properties(pelmet_core PROPERTIES EXPORT_NAME core)
target_include_directories(pelmet_core INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
install(TARGETS pelmet_core EXPORT PelmetTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/core/include/pelmet
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  FILES_MATCHING PATTERN "*.hpp")
install(EXPORT PelmetTargets
  NAMESPACE pelmet::
  DESTINATION ${PELMET_CMAKE_DIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/PelmetConfig.cmake.in
  ${PROJECT_BINARY_DIR}/PelmetConfig.cmake
  INSTALL_DESTINATION ${PELMET_CMAKE_DIR})
# The public API changes only with the major version.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/PelmetConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/PelmetConfig.cmake ${PROJECT_BINARY_DIR}/PelmetConfigVersion.cmake
  DESTINATION ${PELMET_CMAKE_DIR})

if(TARGET pelmet)
  install(TARGETS pelmet RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # Its manual page, made from the tool's manual (docs/tool.md) so that the
  # two cannot say different things.
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/pelmet.1
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/gen/man_page.py ${PROJECT_SOURCE_DIR}/docs/tool.md
            ${PROJECT_VERSION} ${PROJECT_BINARY_DIR}/pelmet.1
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/tool.md ${PROJECT_SOURCE_DIR}/scripts/gen/man_page.py
    COMMENT "pelmet.1 from docs/tool.md"
    VERBATIM)
  add_custom_target(pelmet_man_page ALL DEPENDS ${PROJECT_BINARY_DIR}/pelmet.1)
  install(FILES ${PROJECT_BINARY_DIR}/pelmet.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  # Its bash completion, made by the tool from the table its parser reads.
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/pelmet.bash
    COMMAND pelmet --bash-completion > ${PROJECT_BINARY_DIR}/pelmet.bash
    DEPENDS pelmet
    COMMENT "pelmet's bash completion"
    VERBATIM)
  add_custom_target(pelmet_bash_completion ALL DEPENDS ${PROJECT_BINARY_DIR}/pelmet.bash)
  install(FILES ${PROJECT_BINARY_DIR}/pelmet.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
    RENAME pelmet)
endif()
