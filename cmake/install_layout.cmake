# The installed layout's folders, and the data folder that the programs find
# relative to their own folder. The build folder copies the run-time files
# into the same relative place beside its bin/, so a built program never
# reaches into the source tree either. Included before any target is made, as
# every target may hold the code that looks for the data folder.
include(GNUInstallDirs)

set(ARDENO_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/ardeno)
set(ARDENO_INSTALL_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/ardenosync)
file(RELATIVE_PATH ARDENO_DATA_FROM_PROGRAM ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${ARDENO_INSTALL_DATADIR})
add_compile_definitions(ARDENO_DATA_FROM_PROGRAM="${ARDENO_DATA_FROM_PROGRAM}")

# The files the programs read at run time, in the build folder's data folder.
get_filename_component(ARDENO_BUILD_DATADIR
  ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${ARDENO_DATA_FROM_PROGRAM} ABSOLUTE)
set(ARDENO_RUNTIME_FILES ${CMAKE_SOURCE_DIR}/scripts/pg-test-cluster.sh)
foreach(runtime_file IN LISTS ARDENO_RUNTIME_FILES)
  get_filename_component(runtime_name ${runtime_file} NAME)
  configure_file(${runtime_file} ${ARDENO_BUILD_DATADIR}/${runtime_name} COPYONLY)
endforeach()

