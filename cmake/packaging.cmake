# The Debian package: "cpack -G DEB" in the build directory.

# The maintainer field; a packager sets it with a mail address: -DKESTAL_MAINTAINER="Name <mail>".
set(KESTAL_MAINTAINER "Kestal-Team" CACHE STRING "Maintainer of the Debian package")

# What the package puts into /etc, as its configuration files ("apt remove" keeps them,
# "apt purge" removes them). Only a staged install (DESTDIR, as cpack does it) writes into
# /etc; "cmake --install" leaves /etc alone.
# - The nightly index rebuild, its lines disabled until the sysop enables them (they do
#   nothing without ksutil).
# - The Linux example configuration in /etc/kestal, ready to edit, where binkd's exec line
#   of the example finds it; the password file readable by root and binkd's user's group
#   only (postinst gives the file to that group).
set(linux_example ${CMAKE_SOURCE_DIR}/samples/linux)
install(CODE "if(NOT \"\$ENV{DESTDIR}\" STREQUAL \"\")
  file(INSTALL \"${linux_example}/kestal.cron\" DESTINATION /etc/cron.d RENAME kestal)
  file(INSTALL \"${linux_example}/kestal.cfg\" \"${linux_example}/ksutil.cfg\"
       DESTINATION /etc/kestal)
  file(GLOB templates \"${linux_example}/templates/*.txt\")
  file(INSTALL \${templates} DESTINATION /etc/kestal/templates)
  file(INSTALL \"${CMAKE_SOURCE_DIR}/samples/passwords.txt\" DESTINATION /etc/kestal
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ)
endif()")
# postinst makes the service directories for binkd's user and gives it the password file,
# postrm removes the directories on purge when they are empty.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/debian/conffiles
    ${CMAKE_CURRENT_LIST_DIR}/debian/postinst ${CMAKE_CURRENT_LIST_DIR}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The changelog, compressed as Debian keeps it; lintian's overrides for what is so by design.
set(changelog ${CMAKE_BINARY_DIR}/changelog)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${changelog} @ONLY)
execute_process(COMMAND gzip -9nc ${changelog} OUTPUT_FILE ${CMAKE_BINARY_DIR}/changelog.gz
                RESULT_VARIABLE gzipped)
if(NOT gzipped EQUAL 0)
  message(FATAL_ERROR "gzip could not compress ${changelog}")
endif()
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME kestal)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestal)
set(CPACK_PACKAGE_VERSION 1.12l)
set(CPACK_PACKAGE_VENDOR "Kestal-Team")
set(CPACK_PACKAGE_CONTACT "${KESTAL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "FidoNet file-request server for binkd")
set(CPACK_PACKAGE_DESCRIPTION "kestal answers the file requests that a FidoNet mailer such as
binkd receives: it sends files from the system's file areas and CD collections,
magic names and services, within limits per caller class, and reports to the
caller by netmail. The package holds the server kestal, the index builder
ksutil, the caller database editor kestaled and the area-list converters
PB2KST2 and CON2KST2, with manual pages and a sample configuration. Its texts
are German or English.")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS binkd)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
