# What the Debian package holds beyond the kit: the programs, the template, the manual, the
# menu entry with its icon; and the package itself (cpack -G DEB in a Release build).
if(TARGET fsdemo)
  install(TARGETS fsdemo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET fsmenu)
  install(TARGETS fsmenu RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES examples/template/mygame.cpp examples/template/CMakeLists.txt
        DESTINATION ${CMAKE_INSTALL_DATADIR}/funsprite/template)
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/funsprite)
install(FILES packaging/funsprite-fsdemo.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/funsprite.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME funsprite)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "FUNSPRITE <funsprite@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "games-programming kit for students")
set(CPACK_PACKAGE_DESCRIPTION "A game library of numbered sprites made from rows of text, \
moved by speed and compass direction, with missiles, tracks, collisions, music and quiz \
questions, seven demonstration games (fsdemo), the distribution utility (fsmenu), and fsgame, \
which compiles and runs a game of one file and runs it again whenever the file is saved.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # funsprite_<version>_amd64.deb
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_STRIP_FILES TRUE)  # the programs; archives keep their symbols
# The programs' own libraries come from their binaries; fsgame and the CMake package link
# games, which takes the compiler and the development files.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "g++, libsdl2-dev, libpng-dev, libgif-dev, zlib1g-dev")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cmake, pkg-config")
include(CPack)
