# What `cmake --install` puts where: the programs in bin/, the component library
# with its soname in lib/, its public header in include/, the example client
# and the documents in share/doc/, the sample study, the schema files and the
# throwaway server's start-up in share/ardeno/.
# The folders themselves come from install_layout.cmake.
install(TARGETS ardeno ardenosync RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS ${ARDENO_RUNTIME_FILES} DESTINATION ${ARDENO_INSTALL_DATADIR})
install(FILES ${CMAKE_SOURCE_DIR}/samples/study.sql ${STUDYDB_SCHEMA_FILES}
        DESTINATION ${ARDENO_INSTALL_DATADIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/samples/Backup ${CMAKE_SOURCE_DIR}/samples/study
        DESTINATION ${ARDENO_INSTALL_DATADIR})
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${ARDENO_INSTALL_DOCDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION ${ARDENO_INSTALL_DOCDIR}/docs)

if(TARGET SolvaneUtility)
  set_target_properties(SolvaneUtility PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR})
  install(TARGETS SolvaneUtility LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(FILES ${CMAKE_SOURCE_DIR}/utility_component/solvane_utility.h
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  # The example client with its loading helper, to build against the
  # installed header: cc example_client.c solvane_client.c -ldl
  install(FILES ${CMAKE_SOURCE_DIR}/utility_component/example_client.c
                ${CMAKE_SOURCE_DIR}/utility_component/solvane_client.c
                ${CMAKE_SOURCE_DIR}/utility_component/solvane_client.h
          DESTINATION ${ARDENO_INSTALL_DOCDIR}/example)
endif()
