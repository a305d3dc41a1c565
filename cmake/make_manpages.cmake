# Makes every manual page with make_manpage.cmake: ardeno(1), ardenosync(1)
# and ardeno-COMMAND(1) for each command `ardeno --help` lists, so a command
# brings its page with it. Pages of commands gone since the last run go too.
# cmake -DHELP2MAN=... -DARDENO=<ardeno> -DARDENOSYNC=<ardenosync>
#       -DCOMMAND_HELP=<command_help.sh> -DWORK=<folder> -DMAN_DIR=<folder>
#       -DDOC_DIR=<installed guides> -DDATA_DIR=<installed sample study>
#       -P make_manpages.cmake
foreach(required HELP2MAN ARDENO ARDENOSYNC COMMAND_HELP WORK MAN_DIR DOC_DIR DATA_DIR)
  if(NOT ${required})
    message(FATAL_ERROR "make_manpages.cmake needs -D${required}=")
  endif()
endforeach()

execute_process(COMMAND ${ARDENO} --help OUTPUT_VARIABLE command_list RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${ARDENO} --help failed: ${status}")
endif()
# The list under "commands:" names each command indented by two, its summary by six.
string(REGEX REPLACE "^.*\ncommands:\n" "" command_list "${command_list}")
string(REGEX MATCHALL "(^|\n)  [a-z][a-z-]*" commands "${command_list}")
set(all_pages ardeno ardenosync)
foreach(command IN LISTS commands)
  string(STRIP "${command}" command)
  list(APPEND all_pages ardeno-${command})
endforeach()

file(GLOB earlier_pages ${MAN_DIR}/*.1 ${MAN_DIR}/*.1.gz)
if(earlier_pages)
  file(REMOVE ${earlier_pages})
endif()
file(MAKE_DIRECTORY ${WORK} ${MAN_DIR})

# Where an installed user finds the guides and the sample study, and what the
# study folder is: every page says it, as the programs cannot.
set(files_section "[FILES]
.TP
.I ${DOC_DIR}/
the README and the guides (docs/setting-up-a-study.md first, then
study-database.md, study-workbook.md, protocol-format.md, handheld-folder.md,
statistics-packages.md)
and the component library's example client (example/)
.TP
.I ${DATA_DIR}/
the sample study: its workbook study/ (build it with ardeno study build), and what
the build makes of it: study.sql and Backup/Mood and Sleep.tqv; the schema files
.TP
.I STUDYFOLDER/
a study's own folder, made by ardeno init STUDYFOLDER: ArdenoSync.conf, the study
database, Backup/ with the protocol documents, and the logs Hotsync.txt, sql.txt and
AppLog-*.xml; ardeno hotsync --study STUDYFOLDER HANDHELD runs it. It is the folder
the guides call the program folder. Without --study the conduit's own folder plays
its part, which only a copy of the programs in a study folder may do: the installed
programs never write beside themselves.
")

foreach(page IN LISTS all_pages)
  # Every page points to the others.
  set(see_also "${files_section}[SEE ALSO]\n")
  set(separator "")
  foreach(other IN LISTS all_pages)
    if(NOT other STREQUAL page)
      string(APPEND see_also "${separator}.BR ${other} (1)")
      set(separator ",\n")
    endif()
  endforeach()
  file(WRITE ${WORK}/${page}.include "${see_also}\n")

  if(page STREQUAL "ardeno")
    set(arguments -DPROGRAM=${ARDENO}
        "-DNAME_TEXT=the ArdenoSync toolbox: HotSync manager, handheld and study database tools")
  elseif(page STREQUAL "ardenosync")
    set(arguments -DPROGRAM=${ARDENOSYNC} "-DNAME_TEXT=the conduit that a HotSync runs")
  else()
    string(REPLACE "ardeno-" "" command ${page})
    # help2man runs a program by its file name; this one stands for the command.
    set(stand_in ${WORK}/${page})
    file(WRITE ${stand_in} "#!/bin/sh\nexec '${COMMAND_HELP}' '${ARDENO}' ${command} \"$@\"\n")
    file(CHMOD ${stand_in} FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    set(arguments -DPROGRAM=${stand_in} -DSUMMARY_FROM=${ARDENO} -DCOMMAND=${command})
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DHELP2MAN=${HELP2MAN} ${arguments}
            -DINCLUDE=${WORK}/${page}.include -DOUTPUT=${MAN_DIR}/${page}.1
            -P ${CMAKE_CURRENT_LIST_DIR}/make_manpage.cmake
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "no manual page ${page}(1): ${status}")
  endif()
endforeach()
