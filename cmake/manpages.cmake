# Manual pages made at build time by help2man from the built programs' --help
# and --version, so a page never says other than the program: ardeno(1),
# ardenosync(1) and one page per command that `ardeno --help` lists,
# ardeno-COMMAND(1), the command groups with every member's help (see
# make_manpages.cmake). They land in share/man/man1 of the build folder (where
# man finds them beside bin/) and of the installation.
find_program(HELP2MAN help2man REQUIRED)

set(ARDENO_MAN_DIR ${CMAKE_BINARY_DIR}/share/man/man1)
# The pages name the files where the Debian package puts them.
set(ARDENO_PAGES_PREFIX /usr)
set(ARDENO_MAN_WORK ${CMAKE_BINARY_DIR}/manpages)
set(ARDENO_MAN_STAMP ${ARDENO_MAN_WORK}/pages.stamp)
# Make does not create a custom command's output folder the way Ninja does.
file(MAKE_DIRECTORY ${ARDENO_MAN_DIR} ${ARDENO_MAN_WORK})

add_custom_command(
  OUTPUT ${ARDENO_MAN_STAMP}
  COMMAND ${CMAKE_COMMAND} -DHELP2MAN=${HELP2MAN} -DARDENO=$<TARGET_FILE:ardeno>
          -DARDENOSYNC=$<TARGET_FILE:ardenosync>
          -DCOMMAND_HELP=${CMAKE_SOURCE_DIR}/cmake/command_help.sh
          -DWORK=${ARDENO_MAN_WORK} -DMAN_DIR=${ARDENO_MAN_DIR}
          -DDOC_DIR=${ARDENO_PAGES_PREFIX}/${ARDENO_INSTALL_DOCDIR}
          -DDATA_DIR=${ARDENO_PAGES_PREFIX}/${ARDENO_INSTALL_DATADIR}
          -P ${CMAKE_SOURCE_DIR}/cmake/make_manpages.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${ARDENO_MAN_STAMP}
  DEPENDS ardeno ardenosync ${CMAKE_SOURCE_DIR}/cmake/make_manpages.cmake
          ${CMAKE_SOURCE_DIR}/cmake/make_manpage.cmake ${CMAKE_SOURCE_DIR}/cmake/command_help.sh
  COMMENT "Manual pages"
  VERBATIM)
add_custom_target(manpages ALL DEPENDS ${ARDENO_MAN_STAMP})
install(DIRECTORY ${ARDENO_MAN_DIR}/ DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        FILES_MATCHING PATTERN "*.1.gz")
