# The Debian package, made with `cpack -G DEB` in the build folder. Its version
# is the project's, the one `ardeno --version` prints; its run-time
# dependencies come from dpkg-shlibdeps on the installed programs and library.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${ARDENO_INSTALL_DOCDIR})

set(ARDENO_PACKAGE_MAINTAINER "ArdenoSync developers <ardenosync@example.org>" CACHE STRING
    "the Maintainer field of the Debian package")
# The change log a Debian package carries, compressed as Debian wants it; its
# date is the build's (or SOURCE_DATE_EPOCH's, for a reproducible build).
string(TIMESTAMP ARDENO_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog
               @ONLY)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  COMMAND gzip -9n --force --keep ${CMAKE_BINARY_DIR}/packaging/changelog
  DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog
  VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${ARDENO_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ardenosync)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${ARDENO_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "desktop sync of electronic-diary handhelds into a study database")
set(CPACK_PACKAGE_DESCRIPTION [=[
ArdenoSync is the desktop side of an electronic-diary study system. During a
HotSync it identifies the participant, uploads the diary sessions, answers and
alarm audit entries into the study database (an SQLCipher file or a PostgreSQL
server) and loads a changed study protocol onto the handheld.
.
The package holds the conduit ardenosync, the ardeno toolbox (HotSync
manager, handheld and study database tools, results, report and demo), the
SolvaneUtility component library with its C header and example client, the
sample study, the schema files and the manual pages.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The dynamic linker's cache learns of the library through dpkg's trigger.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/packaging/triggers)
# `ardeno demo --server` starts a PostgreSQL server of its own.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS postgresql)
include(CPack)
