# Installing and packaging. `cmake --install build --prefix P` lays out
#   P/bin/keycube
#   P/share/keycube/scenes, P/share/keycube/assets   (what the program finds
#                                                      beside its executable)
#   P/share/applications/keycube.desktop
#   P/share/icons/hicolor/256x256/apps/keycube.png   (drawn by the asset tool)
#   P/share/man/man6/keycube.6.gz                    (from the --help text)
#   P/share/doc/keycube/{copyright,changelog.gz}, P/share/lintian/overrides/keycube
# and `cpack -G DEB` (scripts/package.sh) makes the Debian package of the same.
include(GNUInstallDirs)
set(KEYCUBE_VERSION 0.1.0)

# The build tree holds its data where the program looks for it in a build
# tree: the scenes and the generated assets beside the executable.
if(NOT EXISTS ${CMAKE_BINARY_DIR}/scenes)
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/scenes ${CMAKE_BINARY_DIR}/scenes SYMBOLIC)
endif()

set(KC_ICON ${CMAKE_BINARY_DIR}/desktop/keycube.png)
set(KC_MAN ${CMAKE_BINARY_DIR}/desktop/keycube.6)
find_program(GZIP_PROGRAM gzip REQUIRED)
add_custom_command(OUTPUT ${KC_ICON}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/desktop
  COMMAND keycube_make_assets --icon ${KC_ICON}
  DEPENDS keycube_make_assets
  COMMENT "Drawing the program's icon")
set(KC_MAN_INSTALLED ${KC_MAN}.gz)
add_custom_command(OUTPUT ${KC_MAN_INSTALLED}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/desktop
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:keycube> -DVERSION=${KEYCUBE_VERSION} -DOUT=${KC_MAN}
          -P ${CMAKE_SOURCE_DIR}/cmake/man_page.cmake
  COMMAND ${GZIP_PROGRAM} -9nf ${KC_MAN}
  DEPENDS keycube ${CMAKE_SOURCE_DIR}/cmake/man_page.cmake
  COMMENT "Writing the man page from keycube --help")
# Debian keeps a package's history as changelog.gz beside its copyright.
set(KC_CHANGELOG ${CMAKE_BINARY_DIR}/desktop/changelog.gz)
add_custom_command(OUTPUT ${KC_CHANGELOG}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/desktop
  COMMAND ${GZIP_PROGRAM} -9nc ${CMAKE_SOURCE_DIR}/packaging/changelog > ${KC_CHANGELOG}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
  COMMENT "Packing the changelog")
add_custom_target(desktop_files ALL DEPENDS ${KC_ICON} ${KC_MAN_INSTALLED} ${KC_CHANGELOG})

install(TARGETS keycube RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/scenes/ DESTINATION ${CMAKE_INSTALL_DATADIR}/keycube/scenes)
install(DIRECTORY ${CMAKE_BINARY_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/keycube/assets
  PATTERN .stamp EXCLUDE)
# Text comes from the system's fonts (fontconfig; the package depends on a
# CJK font); a fonts/ folder of the tree's own would be installed with the assets.
if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/fonts)
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/fonts/ DESTINATION ${CMAKE_INSTALL_DATADIR}/keycube/assets/fonts)
endif()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/keycube.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KC_ICON} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
install(FILES ${KC_MAN_INSTALLED} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${KC_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
  RENAME keycube)

# The Debian package. Depends: the shared libraries the program links,
# computed by dpkg-shlibdeps, and what it loads at run time by name, which no
# link shows: Mesa's EGL and software renderer, the OpenGL entry library
# libepoxy opens, and a font with Chinese.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME keycube)
set(CPACK_PACKAGE_VERSION ${KEYCUBE_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small 3D touch games with Chinese texts")
set(CPACK_PACKAGE_DESCRIPTION "Keycube holds several small 3D games played by touch or mouse: collect\n and paint the keys of nine keyboards, walk a many-legged bug and more.")
set(KEYCUBE_MAINTAINER "Keycube maintainers <maintainers@keycube.example>" CACHE STRING "the package's Maintainer field")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KEYCUBE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libegl-mesa0, libgl1-mesa-dri, libopengl0 | libgl1, fonts-wqy-microhei | fonts-noto-cjk")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)

# What the install and package tests drive.
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/generated/keycube/install_tools.hpp CONTENT
"#pragma once\n#define KEYCUBE_CMAKE \"${CMAKE_COMMAND}\"\n#define KEYCUBE_CPACK \"${CMAKE_CPACK_COMMAND}\"\n#define KEYCUBE_VERSION \"${KEYCUBE_VERSION}\"\n")
