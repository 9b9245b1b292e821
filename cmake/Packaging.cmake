# Installed layout (FHS and XDG places) and the Debian package.
include(GNUInstallDirs)

install(FILES "${PROJECT_SOURCE_DIR}/resources/corvane.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
foreach(size 16 24 32 48 64 128 256)
  if(EXISTS "${PROJECT_SOURCE_DIR}/resources/icons/corvane-${size}.png")
    install(FILES "${PROJECT_SOURCE_DIR}/resources/icons/corvane-${size}.png"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
            RENAME corvane.png)
  endif()
endforeach()
# Man pages go in gzipped as Debian ships them: best compression and no name or time stamp
# in the header, so the same page always gives the same bytes.
find_program(CORVANE_GZIP gzip REQUIRED)
set(_corvane_man_pages "")
foreach(page corvane.1 corvane-publish.1)
  set(_corvane_man_page "${CMAKE_BINARY_DIR}/man/${page}.gz")
  add_custom_command(
    OUTPUT "${_corvane_man_page}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/man"
    COMMAND "${CORVANE_GZIP}" -9n -c "${PROJECT_SOURCE_DIR}/docs/man/${page}"
            > "${_corvane_man_page}"
    DEPENDS "${PROJECT_SOURCE_DIR}/docs/man/${page}"
    COMMENT "Compressing the man page ${page}"
    VERBATIM)
  list(APPEND _corvane_man_pages "${_corvane_man_page}")
endforeach()
add_custom_target(corvane_man_pages ALL DEPENDS ${_corvane_man_pages})
install(FILES ${_corvane_man_pages} DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
# The guides, where a player without the sources looks for them.
install(FILES "${PROJECT_SOURCE_DIR}/docs/user-guide.md"
              "${PROJECT_SOURCE_DIR}/docs/publisher-guide.md"
              "${PROJECT_SOURCE_DIR}/docs/script-language.md"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/corvane")
# The pictures the guides show, beside them as the guides name them.
install(DIRECTORY "${PROJECT_SOURCE_DIR}/docs/screenshots"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/corvane" FILES_MATCHING PATTERN "*.png")

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "corvane")
set(CPACK_PACKAGE_VENDOR "Corvane developers")
set(CPACK_PACKAGE_CONTACT "Corvane developers <corvane@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Updater for games installed from repacks")
# One string: set() with several would join them with ";", which dpkg shows as lines.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Corvane finds a game installed from a repack (natively or in a Wine prefix), asks the\n"
       "publisher's mirrors for a signed update, downloads it and runs its installer.\n"
       "It also ships corvane-publish, the publisher's tool. Manual pages corvane(1) and\n"
       "corvane-publish(1), guides in /usr/share/doc/corvane.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "corvane")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
# dpkg-shlibdeps names the libraries' Debian packages from what the programs link.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcurl is loaded when the first request is made, so the package tools cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libcurl4 (>= 7.88)")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "wine64, xdg-utils, qt6-translations-l10n")
include(CPack)
