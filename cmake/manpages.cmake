# Manual pages made at build time by help2man from the built programs' --help
# and --version, so a page never says other than the program: ardeno(1),
# ardenosync(1) and one page per ardeno command, ardeno-COMMAND(1), the
# command groups with every member's help. They land in share/man/man1 of the
# build folder (where man finds them beside bin/) and of the installation.
find_program(HELP2MAN help2man REQUIRED)

set(ARDENO_MAN_COMMANDS hotsync check results report codebook protocol handheld studydb demo)
set(ARDENO_MAN_DIR ${CMAKE_BINARY_DIR}/share/man/man1)
set(ARDENO_MAN_WORK ${CMAKE_BINARY_DIR}/manpages)
# Make does not create a custom command's output folder the way Ninja does.
file(MAKE_DIRECTORY ${ARDENO_MAN_DIR})

set(all_pages ardeno ardenosync)
foreach(command IN LISTS ARDENO_MAN_COMMANDS)
  list(APPEND all_pages ardeno-${command})
endforeach()

set(ardeno_man_outputs)
foreach(page IN LISTS all_pages)
  # Every page points to the others.
  set(see_also "[SEE ALSO]\n")
  set(separator "")
  foreach(other IN LISTS all_pages)
    if(NOT other STREQUAL page)
      string(APPEND see_also "${separator}.BR ${other} (1)")
      set(separator ",\n")
    endif()
  endforeach()
  file(WRITE ${ARDENO_MAN_WORK}/${page}.include "${see_also}\n")

  if(page STREQUAL "ardeno")
    set(arguments -DPROGRAM=$<TARGET_FILE:ardeno>
        "-DNAME_TEXT=the ArdenoSync toolbox: HotSync manager, handheld and study database tools")
  elseif(page STREQUAL "ardenosync")
    set(arguments -DPROGRAM=$<TARGET_FILE:ardenosync>
        "-DNAME_TEXT=the conduit that a HotSync runs")
  else()
    string(REPLACE "ardeno-" "" command ${page})
    # help2man runs a program by its file name; this one stands for the command.
    set(stand_in ${ARDENO_MAN_WORK}/${page})
    file(GENERATE OUTPUT ${stand_in}
         CONTENT "#!/bin/sh\nexec '${CMAKE_SOURCE_DIR}/cmake/command_help.sh' '$<TARGET_FILE:ardeno>' ${command} \"$@\"\n"
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    set(arguments -DPROGRAM=${stand_in} -DSUMMARY_FROM=$<TARGET_FILE:ardeno>
        -DCOMMAND=${command})
  endif()
  add_custom_command(
    OUTPUT ${ARDENO_MAN_DIR}/${page}.1 ${ARDENO_MAN_DIR}/${page}.1.gz
    COMMAND ${CMAKE_COMMAND} -DHELP2MAN=${HELP2MAN} ${arguments}
            -DINCLUDE=${ARDENO_MAN_WORK}/${page}.include -DOUTPUT=${ARDENO_MAN_DIR}/${page}.1
            -P ${CMAKE_SOURCE_DIR}/cmake/make_manpage.cmake
    DEPENDS ardeno ardenosync ${CMAKE_SOURCE_DIR}/cmake/make_manpage.cmake
            ${CMAKE_SOURCE_DIR}/cmake/command_help.sh
    COMMENT "Manual page ${page}(1)"
    VERBATIM)
  list(APPEND ardeno_man_outputs ${ARDENO_MAN_DIR}/${page}.1)
  install(FILES ${ARDENO_MAN_DIR}/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
add_custom_target(manpages ALL DEPENDS ${ardeno_man_outputs})
