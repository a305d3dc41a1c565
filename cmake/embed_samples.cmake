# Writes the C++ source that carries the files of samples/ into the ardeno
# toolbox, so that `ardeno demo` finds the sample study from any folder.
# Script mode: cmake -DSAMPLES_TEXT_OUTPUT=<file.cpp> -P cmake/embed_samples.cmake
# From a CMakeLists.txt: set SAMPLES_TEXT_OUTPUT, include() this file, then add
# the file to the ardeno target.
if(NOT SAMPLES_TEXT_OUTPUT)
  message(FATAL_ERROR "SAMPLES_TEXT_OUTPUT names the C++ file to write")
endif()
get_filename_component(ARDENO_SAMPLES_DIR ${CMAKE_CURRENT_LIST_DIR}/../samples ABSOLUTE)
if(CMAKE_SCRIPT_MODE_FILE)
  file(GLOB_RECURSE sample_files RELATIVE ${ARDENO_SAMPLES_DIR} ${ARDENO_SAMPLES_DIR}/*)
else()
  # A sample added, removed or edited makes the next build write the source again.
  file(GLOB_RECURSE sample_files RELATIVE ${ARDENO_SAMPLES_DIR} CONFIGURE_DEPENDS
       ${ARDENO_SAMPLES_DIR}/*)
  list(TRANSFORM sample_files PREPEND ${ARDENO_SAMPLES_DIR}/ OUTPUT_VARIABLE sample_paths)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${sample_paths})
endif()
list(SORT sample_files)
set(ARDENO_SAMPLE_ENTRIES "")
foreach(sample IN LISTS sample_files)
  if(sample MATCHES "[\"\\\\]")
    message(FATAL_ERROR "sample file name ${sample} must not contain a quote or a backslash")
  endif()
  file(READ ${ARDENO_SAMPLES_DIR}/${sample} sample_text)
  if(sample_text MATCHES "\\)ardeno_sample\"")
    message(FATAL_ERROR "${sample} must not contain the raw string's closing delimiter")
  endif()
  string(APPEND ARDENO_SAMPLE_ENTRIES
         "    {\"${sample}\", R\"ardeno_sample(${sample_text})ardeno_sample\"},\n")
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/../tools/demo/demo_sample_files.cpp.in ${SAMPLES_TEXT_OUTPUT}
               @ONLY)
