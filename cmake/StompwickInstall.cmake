# Where `cmake --install` (and so the package) puts the game. Everything is
# relative to CMAKE_INSTALL_PREFIX, and the game finds its data relative to
# its own executable, so an installed tree can be moved as a whole.
include(GNUInstallDirs)

# Debian puts games in /usr/games and their data in /usr/share/games.
option(STOMPWICK_INSTALL_GAMES "Install the game in games/ and its data in share/games/stompwick/" OFF)
if(STOMPWICK_INSTALL_GAMES)
    set(STOMPWICK_INSTALL_BINDIR games)
    set(STOMPWICK_INSTALL_DATADIR ${CMAKE_INSTALL_DATAROOTDIR}/games/stompwick)
else()
    set(STOMPWICK_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR})
    set(STOMPWICK_INSTALL_DATADIR ${CMAKE_INSTALL_DATAROOTDIR}/stompwick)
endif()
# The game looks in exactly these two places under its prefix.
if(NOT STOMPWICK_INSTALL_BINDIR MATCHES "^[^/]+$"
   OR NOT STOMPWICK_INSTALL_DATADIR MATCHES "^share/(games/)?stompwick$")
    message(FATAL_ERROR "the game finds its data only in share/stompwick or share/games/stompwick "
                        "next to a one-level bin directory, not in ${STOMPWICK_INSTALL_BINDIR} and ${STOMPWICK_INSTALL_DATADIR}")
endif()

set(STOMPWICK_DESKTOP_DIR ${CMAKE_SOURCE_DIR}/desktop)

if(TARGET stompwick)
    install(TARGETS stompwick RUNTIME DESTINATION ${STOMPWICK_INSTALL_BINDIR})
endif()
if(TARGET stompwick-shot)
    install(TARGETS stompwick-shot RUNTIME DESTINATION ${STOMPWICK_INSTALL_BINDIR})
    install(FILES ${STOMPWICK_DESKTOP_DIR}/stompwick-shot.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

install(FILES ${CMAKE_SOURCE_DIR}/stompwick.data/stompwick.sho DESTINATION ${STOMPWICK_INSTALL_DATADIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/stompwick.data/DATA ${CMAKE_SOURCE_DIR}/stompwick.data/TEXTURES
        DESTINATION ${STOMPWICK_INSTALL_DATADIR})

install(FILES ${STOMPWICK_DESKTOP_DIR}/stompwick.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
# Software centres fetch screenshots from the web: the files in docs/ as
# published with the release.
set(STOMPWICK_SCREENSHOT_URL "https://raw.githubusercontent.com/stompwick/stompwick/v${PROJECT_VERSION}/docs"
    CACHE STRING "Where the pictures of docs/ are published, for the metainfo's screenshots")
set(STOMPWICK_RELEASE_DATE 2026-12-21)
configure_file(${STOMPWICK_DESKTOP_DIR}/stompwick.metainfo.xml.in ${CMAKE_BINARY_DIR}/stompwick.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/stompwick.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
foreach(size 48 64 128 256)
    install(FILES ${STOMPWICK_DESKTOP_DIR}/icons/stompwick_${size}.png
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps RENAME stompwick.png)
endforeach()
install(FILES ${STOMPWICK_DESKTOP_DIR}/stompwick.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
