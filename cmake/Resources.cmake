# The resources travel with the programs: at build time they are copied into the folder the
# programs and tests are built in (bin/resources), and `cmake --install` puts them beside the
# installed programs. A program finds them there, wherever the build or install folder lies; the
# walk up from the executable to the source tree stays as a fallback for development.
#
# Some resources are made by the build itself (the editor's artwork): the copy runs on every
# build, after the targets that draw into the resources folder.
set(VQ_RESOURCES_DIR ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/resources)
add_custom_target(vq_resources ALL
  COMMAND ${CMAKE_COMMAND} -E remove_directory ${VQ_RESOURCES_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/resources ${VQ_RESOURCES_DIR}
  COMMENT "Copying the resources beside the programs"
  VERBATIM)

# Targets that write into the resources folder (defined later; CMake resolves the names when
# it generates the build).
add_dependencies(vq_resources editor_artwork_resources factory_data_resources)

include(GNUInstallDirs)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/ DESTINATION ${CMAKE_INSTALL_BINDIR}/resources)
