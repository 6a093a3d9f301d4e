# Where `cmake --install` (and so the package) puts the game. Everything is
# relative to CMAKE_INSTALL_PREFIX, and the game finds its data relative to
# its own executable, so an installed tree can be moved as a whole.
include(GNUInstallDirs)

# A directory as the install rules take it: relative to the prefix where it
# lies below it (absolute values, as some distributions pass them, included).
function(stompwick_below_prefix out dir)
    if(IS_ABSOLUTE "${dir}")
        file(RELATIVE_PATH relative "${CMAKE_INSTALL_PREFIX}" "${dir}")
        if(NOT relative MATCHES "^\\.\\./" AND NOT relative STREQUAL "..")
            set(dir "${relative}")
        endif()
    endif()
    set(${out} "${dir}" PARENT_SCOPE)
endfunction()

stompwick_below_prefix(stompwick_bindir "${CMAKE_INSTALL_BINDIR}")
stompwick_below_prefix(stompwick_datadir "${CMAKE_INSTALL_DATADIR}")

# Debian puts games in /usr/games and their data in /usr/share/games.
option(STOMPWICK_INSTALL_GAMES "Install the game in games/ and its data in share/games/stompwick/" OFF)
if(STOMPWICK_INSTALL_GAMES)
    set(STOMPWICK_INSTALL_BINDIR games)
    set(STOMPWICK_INSTALL_DATADIR ${stompwick_datadir}/games/stompwick)
else()
    set(STOMPWICK_INSTALL_BINDIR ${stompwick_bindir})
    set(STOMPWICK_INSTALL_DATADIR ${stompwick_datadir}/stompwick)
endif()

# The game looks for its data at ../share/stompwick and ../share/games/
# stompwick beside its executable; any other layout tells it the way from
# its directory to the data at build time.
foreach(dir BINDIR DATADIR)
    if(IS_ABSOLUTE "${STOMPWICK_INSTALL_${dir}}")
        set(stompwick_absolute_${dir} "${STOMPWICK_INSTALL_${dir}}")
    else()
        set(stompwick_absolute_${dir} "${CMAKE_INSTALL_PREFIX}/${STOMPWICK_INSTALL_${dir}}")
    endif()
endforeach()
file(RELATIVE_PATH stompwick_data_from_bin "${stompwick_absolute_BINDIR}" "${stompwick_absolute_DATADIR}")
if(NOT stompwick_data_from_bin MATCHES "^\\.\\./share/(games/)?stompwick$" AND TARGET stompwick_game)
    message(STATUS "stompwick: the installed game finds its data at ${stompwick_data_from_bin} from its directory")
    target_compile_definitions(stompwick_game PRIVATE STOMPWICK_DATA_FROM_BIN="${stompwick_data_from_bin}")
endif()

set(STOMPWICK_DESKTOP_DIR ${CMAKE_SOURCE_DIR}/desktop)
# The desktop entry, the metainfo and the icon are named by the metainfo's
# id, as software centres look them up.
set(STOMPWICK_APP_ID io.github.stompwick.stompwick)

if(TARGET stompwick)
    install(TARGETS stompwick RUNTIME DESTINATION ${STOMPWICK_INSTALL_BINDIR})
endif()

install(FILES ${CMAKE_SOURCE_DIR}/stompwick.data/stompwick.sho DESTINATION ${STOMPWICK_INSTALL_DATADIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/stompwick.data/DATA ${CMAKE_SOURCE_DIR}/stompwick.data/TEXTURES
        DESTINATION ${STOMPWICK_INSTALL_DATADIR})

install(FILES ${STOMPWICK_DESKTOP_DIR}/${STOMPWICK_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
# Software centres fetch screenshots from the web: the files in docs/ as
# published with the release.
set(STOMPWICK_SCREENSHOT_URL "https://raw.githubusercontent.com/stompwick/stompwick/v${PROJECT_VERSION}/docs"
    CACHE STRING "Where the pictures of docs/ are published, for the metainfo's screenshots")
# The release is dated by the last commit, so that every build of one
# tree says the same; outside a repository, by SOURCE_DATE_EPOCH if set
# (string(TIMESTAMP) reads it), else the day of the build.
execute_process(COMMAND git log -1 --format=%cd --date=format:%Y-%m-%d
                WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                OUTPUT_VARIABLE STOMPWICK_RELEASE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE stompwick_git_status ERROR_QUIET)
if(NOT stompwick_git_status EQUAL 0 OR NOT STOMPWICK_RELEASE_DATE MATCHES "^[0-9]+-[0-9]+-[0-9]+$")
    string(TIMESTAMP STOMPWICK_RELEASE_DATE "%Y-%m-%d" UTC)
endif()
configure_file(${STOMPWICK_DESKTOP_DIR}/${STOMPWICK_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/${STOMPWICK_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${STOMPWICK_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
foreach(size 48 64 128 256)
    install(FILES ${STOMPWICK_DESKTOP_DIR}/icons/stompwick_${size}.png
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps RENAME ${STOMPWICK_APP_ID}.png)
endforeach()

# Manual pages and the changelog go compressed (gzip -9n: no name, no
# time stamp, the same bytes from every build).
find_program(STOMPWICK_GZIP gzip REQUIRED)
set(stompwick_compressed "")
function(stompwick_gzip source output)
    add_custom_command(OUTPUT ${output}
                       COMMAND ${STOMPWICK_GZIP} -9n -c ${source} > ${output}
                       DEPENDS ${source} VERBATIM)
    set(stompwick_compressed ${stompwick_compressed} ${output} PARENT_SCOPE)
endfunction()
set(stompwick_gz_dir ${CMAKE_BINARY_DIR}/compressed)
file(MAKE_DIRECTORY ${stompwick_gz_dir})
stompwick_gzip(${STOMPWICK_DESKTOP_DIR}/stompwick.6 ${stompwick_gz_dir}/stompwick.6.gz)
stompwick_gzip(${STOMPWICK_DESKTOP_DIR}/changelog ${stompwick_gz_dir}/changelog.gz)
if(TARGET stompwick-shot)
    install(TARGETS stompwick-shot RUNTIME DESTINATION ${STOMPWICK_INSTALL_BINDIR})
    stompwick_gzip(${STOMPWICK_DESKTOP_DIR}/stompwick-shot.1 ${stompwick_gz_dir}/stompwick-shot.1.gz)
    install(FILES ${stompwick_gz_dir}/stompwick-shot.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
add_custom_target(stompwick_compressed_docs ALL DEPENDS ${stompwick_compressed})
install(FILES ${stompwick_gz_dir}/stompwick.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${stompwick_gz_dir}/changelog.gz ${STOMPWICK_DESKTOP_DIR}/copyright ${CMAKE_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
