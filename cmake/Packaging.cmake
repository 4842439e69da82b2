# What "cmake --install" puts under a prefix, and the Debian package CPack
# makes of it ("cmake --build build --target package"):
#
#   <bindir>/r01                                the program
#   <libdir>/libr01.so.X.Y, .so.X (SONAME), .so the module
#   <datadir>/r01/sql/                          the SQL a database server needs
#   <datadir>/r01/report/                       the report's statements and page layout
#   <docdir>/                                   README, the guides of docs/, the host database's notes, pictures
#   <mandir>/man1/r01.1.gz                      the man page
#   <datadir>/bash-completion/completions/r01   the completion of commands and options
#   <sysconfdir>/r01/r01.conf                   the settings, every line commented out
#
# The program finds the module and the system-wide settings relative to its
# own folder (InstallLayout), so the prefix can be anything and may move.
# The report's statements and layout are compiled into the module as well;
# the copies under <datadir>/r01/report are for reading. The settings go to
# /etc for the prefix /usr (the package) and to <prefix>/etc otherwise,
# chosen when installing, so "cmake --install --prefix DIR" never writes
# outside DIR. The man page and the completion are written from the
# program's own help when the program is built (cmake/help-pages.sh).

install(TARGETS r01 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS libr01 LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})

install(FILES
  ${CMAKE_SOURCE_DIR}/hostdb/sql/schema.sql
  ${CMAKE_SOURCE_DIR}/hostdb/sql/pg_host.sql
  ${CMAKE_SOURCE_DIR}/platform/data/sql/pg_oracle.sql
  DESTINATION ${CMAKE_INSTALL_DATADIR}/r01/sql)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/reports/sql ${CMAKE_SOURCE_DIR}/reports/layout
  DESTINATION ${CMAKE_INSTALL_DATADIR}/r01/report)
# The README links the guides as docs/NAME.md; they are installed beside it
# under the same names (tests/install checks that each one it links is there).
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/r01.conf
  ${CMAKE_SOURCE_DIR}/docs/architecture.md ${CMAKE_SOURCE_DIR}/docs/conventions.md
  ${CMAKE_SOURCE_DIR}/docs/server.md ${CMAKE_SOURCE_DIR}/docs/safety.md ${CMAKE_SOURCE_DIR}/docs/performance.md
  ${CMAKE_SOURCE_DIR}/docs/report-window.png ${CMAKE_SOURCE_DIR}/docs/report-preview.png
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/hostdb/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME hostdb.md)

# The man page and the completion, from the built program's help.
set(R01_MAN_PAGE ${CMAKE_BINARY_DIR}/r01.1.gz)
set(R01_COMPLETION ${CMAKE_BINARY_DIR}/r01.bash-completion)
add_custom_command(
  OUTPUT ${R01_MAN_PAGE} ${R01_COMPLETION}
  COMMAND bash ${CMAKE_SOURCE_DIR}/cmake/help-pages.sh
          $<TARGET_FILE:r01>
          ${PROJECT_VERSION} ${R01_MAN_PAGE} ${R01_COMPLETION}
  DEPENDS r01 ${CMAKE_SOURCE_DIR}/cmake/help-pages.sh
  COMMENT "Writing the man page and the bash completion from r01's help"
  VERBATIM)
add_custom_target(r01_help_pages ALL DEPENDS ${R01_MAN_PAGE} ${R01_COMPLETION})
install(FILES ${R01_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${R01_COMPLETION} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME r01)

# The settings example: /etc for the prefix /usr, <prefix>/etc otherwise
# (DESTDIR applies to both).
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\" OR CMAKE_INSTALL_PREFIX STREQUAL \"/usr/\")
    set(r01_etc /etc/r01)
  else()
    set(r01_etc \"\${CMAKE_INSTALL_PREFIX}/etc/r01\")
  endif()
  file(INSTALL DESTINATION \"\${r01_etc}\" TYPE FILE FILES \"${CMAKE_SOURCE_DIR}/docs/r01.conf\")
")

# The Debian package. The binary package's dependencies are what
# dpkg-shlibdeps finds for the program and the module, plus the fonts the
# report draws with; Qt's Brazilian Portuguese translations are recommended
# (without them the print dialog speaks English).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME r01)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "daily corral-stage monitoring report module and its host program")
set(CPACK_PACKAGE_DESCRIPTION
  "libr01 is the report module a slaughterhouse ERP loads to show its daily corral-stage
monitoring report; r01 hosts it from the command line and carries its tools: a demo
database, the report exported to PDF, PNG or a spreadsheet without a screen, an SQL console.")
set(CPACK_PACKAGE_CONTACT "Seed 754d6ba9 maintainers <maintainers@users.noreply.c-seed-754d6ba9.example>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
# The install runs with the prefix /usr under a staging DESTDIR, so the
# settings land in /etc (above) and are the package's configuration file.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
file(WRITE ${CMAKE_BINARY_DIR}/debian/conffiles "/etc/r01/r01.conf\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/debian/conffiles)
include(CPack)
