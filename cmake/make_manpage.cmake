# Makes one manual page with help2man from a built program's --help and
# --version, then its gzip-compressed copy for installing.
# cmake -DHELP2MAN=... -DPROGRAM=<program or stand-in> -DNAME_TEXT=<whatis text>
#       -DSUMMARY_FROM=<ardeno> -DCOMMAND=<ardeno command> -DINCLUDE=<file>
#       -DOUTPUT=<page.1> -P make_manpage.cmake
# With SUMMARY_FROM and COMMAND the whatis text is the command's summary in
# `ardeno --help`, up to its first comma, colon or parenthesis.
foreach(required HELP2MAN PROGRAM INCLUDE OUTPUT)
  if(NOT ${required})
    message(FATAL_ERROR "make_manpage.cmake needs -D${required}=")
  endif()
endforeach()

if(SUMMARY_FROM)
  execute_process(COMMAND ${SUMMARY_FROM} --help OUTPUT_VARIABLE command_list
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${SUMMARY_FROM} --help failed: ${status}")
  endif()
  if(NOT command_list MATCHES "\n  ${COMMAND} [^\n]*\n +([^\n]+)")
    message(FATAL_ERROR "no summary of ${COMMAND} in ${SUMMARY_FROM} --help")
  endif()
  string(REGEX REPLACE " *[,:(].*" "" NAME_TEXT "${CMAKE_MATCH_1}")
endif()

execute_process(
  COMMAND ${HELP2MAN} --no-info --section=1 --manual=ArdenoSync
          --name=${NAME_TEXT} --include=${INCLUDE} --output=${OUTPUT} ${PROGRAM}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed on ${PROGRAM}: ${status}")
endif()
# Two things help2man cannot know: an example keeps its lines as the help has
# them, and each member of a command group gets a heading of its own.
file(READ ${OUTPUT} page)
string(REGEX REPLACE "(\n\\.SS \"Examples?:\"\n\\.IP\n)([^.][^\n]*\n([^.][^\n]*\n)*)"
       "\\1.nf\n\\2.fi\n" page "${page}")
string(REGEX REPLACE "\n\\.PP\n(ardeno [a-z-]+ [a-z-]+):\n" "\n.SS \"\\1\"\n" page "${page}")
file(WRITE ${OUTPUT} "${page}")

execute_process(COMMAND gzip -9n --force --keep ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip failed on ${OUTPUT}: ${status}")
endif()
