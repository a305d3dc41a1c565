# Writes, for each kind of study database (a folder under studydb/ with its one
# schema script, a .sql file), the C++ source that carries the script into the
# program as <folder>::SchemaText(), declared in the folder's <folder>_engine.h.
# Set SCHEMA_TEXT_FOLDER to where the sources go, include() this file, and add
# SCHEMA_TEXT_SOURCES to the library; STUDYDB_SCHEMA_FILES lists the scripts.
if(NOT SCHEMA_TEXT_FOLDER)
  message(FATAL_ERROR "SCHEMA_TEXT_FOLDER names the folder of the C++ files to write")
endif()
file(GLOB STUDYDB_SCHEMA_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*/*.sql)
set(SCHEMA_TEXT_SOURCES)
foreach(schema_file ${STUDYDB_SCHEMA_FILES})
  get_filename_component(SCHEMA_FILE ${schema_file} NAME)
  get_filename_component(engine_folder ${schema_file} DIRECTORY)
  get_filename_component(ENGINE_FOLDER ${engine_folder} NAME)
  set(output ${SCHEMA_TEXT_FOLDER}/${ENGINE_FOLDER}_schema_text.cpp)
  if(output IN_LIST SCHEMA_TEXT_SOURCES)
    message(FATAL_ERROR "studydb/${ENGINE_FOLDER}/ holds more than one schema script")
  endif()
  file(READ ${schema_file} SCHEMA_SQL)
  if(SCHEMA_SQL MATCHES "\\)ardeno_schema\"")
    message(FATAL_ERROR "${SCHEMA_FILE} must not contain the raw string's closing delimiter")
  endif()
  configure_file(${CMAKE_CURRENT_LIST_DIR}/schema_text.cpp.in ${output} @ONLY)
  list(APPEND SCHEMA_TEXT_SOURCES ${output})
endforeach()
# A changed schema script makes the build configure itself again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${STUDYDB_SCHEMA_FILES})
