# The Debian package (cpack -G DEB in the build directory). It holds only the "application" install
# component: the two programs and what packaging/ installs, never tests or libraries.
set(CPACK_PACKAGE_NAME kvx-printer-utility)
set(CPACK_PACKAGE_VENDOR "KVX Printer Utility developers")
set(CPACK_PACKAGE_CONTACT "KVX Printer Utility developers <kvx-printer-utility@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "watch, update and maintain KVX USB photo printers")
set(CPACK_PACKAGE_DESCRIPTION
  "KVX Printer Utility looks after the KVX family of USB dye-sublimation photo
printers used in photo booths, kiosks and labs. It shows each attached
printer's identity and live status, updates a printer's firmware and color
tables across two printer restarts, resets media counters and switches USB
serial-number reporting.
.
It comes as a desktop window (kvx-printer-utility) and as a headless command
line (kvxctl). A simulated USB bus with emulated printers (--simulate)
demonstrates all of it without hardware.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY kvx-printer-utility)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_COMPONENTS_ALL application)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window needs a Qt platform plugin; queue clean-up after a USB serial switch uses CUPS's tools.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups-client")
# postinst creates the user of kvx-printer-watch.service.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/debian/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
