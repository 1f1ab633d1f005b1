# Installing Mosaiko as a desktop program (cmake --install) and packing it for Debian (cpack).
include(GNUInstallDirs)

set(MOSAIKO_APP_ID org.example.Mosaiko)
# The window names its desktop entry, so that a desktop shows the entry's icon and name for it.
target_compile_definitions(Mosaiko PRIVATE MOSAIKO_APP_ID="${MOSAIKO_APP_ID}")
configure_file(${CMAKE_SOURCE_DIR}/desktop/${MOSAIKO_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/generated/${MOSAIKO_APP_ID}.metainfo.xml @ONLY)

install(TARGETS Mosaiko RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Help looks for ReadMe.txt here when it is not beside the program.
install(FILES ReadMe.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/mosaiko)
install(FILES desktop/${MOSAIKO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES desktop/Mosaiko.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${MOSAIKO_APP_ID}.svg)
install(FILES ${CMAKE_BINARY_DIR}/generated/${MOSAIKO_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mosaiko)
set(CPACK_PACKAGE_VENDOR "Mosaiko developers")
set(CPACK_PACKAGE_CONTACT "Mosaiko developers <mosaiko@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "compose guild card images into one picture with a memo")
set(CPACK_PACKAGE_INSTALL_DIRECTORY /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${MOSAIKO_HOME_PAGE})
# The libraries the program links come from dpkg-shlibdeps; what it loads or starts at run
# time is named here: the X11 platform plugin, the interface font,
# Qt's Japanese texts, and xdg-open for help and the home page.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, fonts-ipafont-gothic, qt6-translations-l10n, xdg-utils")
include(CPack)
