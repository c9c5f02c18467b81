# The Debian package: "cpack -G DEB" in the build directory.

# The nightly index rebuild, its lines disabled until the sysop enables them. Only a staged
# install (DESTDIR, as cpack does it) writes into /etc; "cmake --install" leaves /etc alone.
# A configuration file of the package: "apt remove" keeps it (its lines do nothing without
# ksutil), "apt purge" removes it.
install(CODE "if(NOT \"\$ENV{DESTDIR}\" STREQUAL \"\")
  file(INSTALL \"${CMAKE_SOURCE_DIR}/samples/linux/kestal.cron\" DESTINATION /etc/cron.d
       RENAME kestal)
endif()")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/debian/conffiles)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestal)
set(CPACK_PACKAGE_VERSION 1.12l)
set(CPACK_PACKAGE_VENDOR "Kestal-Team")
set(CPACK_PACKAGE_CONTACT "Kestal-Team")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "FidoNet file-request server for binkd")
set(CPACK_PACKAGE_DESCRIPTION "kestal answers the file requests that a FidoNet mailer such as binkd
receives: it sends files from the system's file areas and CD collections, magic
names and services, within limits per caller class, and reports to the caller by
netmail. The package holds the server kestal, the index builder ksutil, the caller
database editor kestaled and the area-list converters PB2KST2 and CON2KST2, with
manual pages and a sample configuration. Its texts are German or English.")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS binkd)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
