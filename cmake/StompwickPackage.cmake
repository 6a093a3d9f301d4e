# `cpack -G DEB`: a Debian package of what the install rules put in place.
# Configure with -DCMAKE_INSTALL_PREFIX=/usr -DSTOMPWICK_INSTALL_GAMES=ON
# for Debian's layout (`make deb` does that, in a build of the game alone).
set(CPACK_PACKAGE_NAME stompwick)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the stompwick team")
set(CPACK_PACKAGE_CONTACT "the stompwick team")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time 3D arcade game: a monster wrecks a city")
set(CPACK_PACKAGE_DESCRIPTION "You walk one of four monsters through a city and wreck it while the
army fights back with tanks, masers, helicopters, bombers and, as the game
goes on, a mechanical monster, hunters and heroes.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)

include(CPack)
