# Writes the C++ source that carries the study database schemas
# (studydb/sqlcipher/schema.sql and studydb/postgresql/schema_postgresql.sql)
# into the program.
# Script mode: cmake -DSCHEMA_TEXT_OUTPUT=<file.cpp> -P studydb/embed_schema.cmake
# From a CMakeLists.txt: set SCHEMA_TEXT_OUTPUT, then include() this file.
if(NOT SCHEMA_TEXT_OUTPUT)
  message(FATAL_ERROR "SCHEMA_TEXT_OUTPUT names the C++ file to write")
endif()
file(READ ${CMAKE_CURRENT_LIST_DIR}/sqlcipher/schema.sql ARDENO_SCHEMA_SQL)
file(READ ${CMAKE_CURRENT_LIST_DIR}/postgresql/schema_postgresql.sql ARDENO_POSTGRES_SCHEMA_SQL)
foreach(schema ARDENO_SCHEMA_SQL ARDENO_POSTGRES_SCHEMA_SQL)
  if(${schema} MATCHES "\\)ardeno_schema\"")
    message(FATAL_ERROR "a schema file must not contain the raw string's closing delimiter")
  endif()
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/schema_text.cpp.in ${SCHEMA_TEXT_OUTPUT} @ONLY)
if(NOT CMAKE_SCRIPT_MODE_FILE)
  # A changed schema file makes the build configure itself again.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_LIST_DIR}/sqlcipher/schema.sql
    ${CMAKE_CURRENT_LIST_DIR}/postgresql/schema_postgresql.sql)
endif()
