# The resources travel with the programs: at build time they are copied into the folder the
# programs and tests are built in (bin/resources), and `cmake --install` puts them beside the
# installed programs. A program finds them there, wherever the build or install folder lies; the
# walk up from the executable to the source tree stays as a fallback for development.
file(GLOB_RECURSE VQ_RESOURCE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*)
set(VQ_RESOURCES_DIR ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/resources)
set(_stamp ${CMAKE_BINARY_DIR}/resources.stamp)
add_custom_command(
  OUTPUT ${_stamp}
  COMMAND ${CMAKE_COMMAND} -E remove_directory ${VQ_RESOURCES_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/resources ${VQ_RESOURCES_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${_stamp}
  DEPENDS ${VQ_RESOURCE_FILES}
  COMMENT "Copying the resources beside the programs")
add_custom_target(vq_resources ALL DEPENDS ${_stamp})

include(GNUInstallDirs)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/ DESTINATION ${CMAKE_INSTALL_BINDIR}/resources)
