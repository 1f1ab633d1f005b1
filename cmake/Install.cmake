# Installing Mosaiko as a desktop program (cmake --install) and packing it for Debian (cpack).
include(GNUInstallDirs)

set(MOSAIKO_APP_ID org.example.Mosaiko)
# The window names its desktop entry, so that a desktop shows the entry's icon and name for it.
target_compile_definitions(mosaiko_window PRIVATE MOSAIKO_APP_ID="${MOSAIKO_APP_ID}")
configure_file(${CMAKE_SOURCE_DIR}/desktop/${MOSAIKO_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/generated/${MOSAIKO_APP_ID}.metainfo.xml @ONLY)

# The window's library is the program's own, in a private folder that the program finds
# from where it is itself. Under the architecture's folder, as Debian keeps private
# libraries: the package then needs no ldconfig call, which a library straight under lib/
# would bring.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(MOSAIKO_PRIVATE_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE}/mosaiko)
else()
  set(MOSAIKO_PRIVATE_LIBDIR lib/mosaiko)
endif()
target_compile_definitions(Mosaiko PRIVATE MOSAIKO_PRIVATE_LIBDIR="${MOSAIKO_PRIVATE_LIBDIR}")
install(TARGETS Mosaiko RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS mosaiko_window LIBRARY DESTINATION ${MOSAIKO_PRIVATE_LIBDIR})
# The command is typed in lower case. It is a link, so that the program still finds itself
# as Mosaiko: its settings file and its single-instance lock are named after that.
set(MOSAIKO_STAGE ${CMAKE_BINARY_DIR}/generated/stage)
file(MAKE_DIRECTORY ${MOSAIKO_STAGE})
file(CREATE_LINK Mosaiko ${MOSAIKO_STAGE}/mosaiko SYMBOLIC)
install(FILES ${MOSAIKO_STAGE}/mosaiko DESTINATION ${CMAKE_INSTALL_BINDIR})
# Help looks for ReadMe.txt here when it is not beside the program.
install(FILES ReadMe.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/mosaiko)
install(FILES desktop/${MOSAIKO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES desktop/Mosaiko.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${MOSAIKO_APP_ID}.svg)
install(FILES ${CMAKE_BINARY_DIR}/generated/${MOSAIKO_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual page (Japanese, and English where the locale is not Japanese), the Debian
# changelog and the copyright file, compressed as Debian wants them.
file(READ ${CMAKE_SOURCE_DIR}/packaging/changelog changelog_text LIMIT 200)
if(NOT changelog_text MATCHES "^mosaiko \\(${PROJECT_VERSION}\\)")
  message(FATAL_ERROR "packaging/changelog does not begin with version ${PROJECT_VERSION}")
endif()
set(compressed)
foreach(pair IN ITEMS "mosaiko.1|man1/mosaiko.1.gz" "mosaiko.ja.1|ja/man1/mosaiko.1.gz" "changelog|changelog.gz")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 target)
  set(target ${MOSAIKO_STAGE}/${target})
  add_custom_command(OUTPUT ${target}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${MOSAIKO_STAGE}/man1 ${MOSAIKO_STAGE}/ja/man1
    COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" gzip ${CMAKE_SOURCE_DIR}/packaging/${source} ${target}
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/${source} VERBATIM)
  list(APPEND compressed ${target})
endforeach()
add_custom_target(mosaiko_docs ALL DEPENDS ${compressed})
file(MAKE_DIRECTORY ${MOSAIKO_STAGE}/man1 ${MOSAIKO_STAGE}/ja/man1)
file(CREATE_LINK mosaiko.1.gz ${MOSAIKO_STAGE}/man1/Mosaiko.1.gz SYMBOLIC)
file(CREATE_LINK mosaiko.1.gz ${MOSAIKO_STAGE}/ja/man1/Mosaiko.1.gz SYMBOLIC)
foreach(lang_dir IN ITEMS "" "ja/")
  install(FILES ${MOSAIKO_STAGE}/${lang_dir}man1/mosaiko.1.gz ${MOSAIKO_STAGE}/${lang_dir}man1/Mosaiko.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/${lang_dir}man1)
endforeach()
install(FILES ${MOSAIKO_STAGE}/changelog.gz packaging/copyright DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/mosaiko)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mosaiko)
set(CPACK_PACKAGE_VENDOR "Mosaiko developers")
set(CPACK_PACKAGE_CONTACT "Mosaiko developers <mosaiko@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "compose guild card images into one picture with a memo")
file(READ ${CMAKE_SOURCE_DIR}/packaging/description.txt CPACK_PACKAGE_DESCRIPTION)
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
