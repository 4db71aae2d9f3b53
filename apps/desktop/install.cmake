# Installing the game: `cmake --install build --prefix PREFIX` lays it out
# the XDG / FHS way, and `cpack -G DEB` (in the build folder) makes a .deb
# of the same tree under /usr:
#
#   PREFIX/bin/pocket-order                                  the game
#   PREFIX/share/pocket-order/Rez/...                        its package
#   PREFIX/share/applications/pocket-order.desktop           the menu entry
#   PREFIX/share/icons/hicolor/{48,64,128,256}x.../apps/pocket-order.png
#   PREFIX/share/icons/hicolor/scalable/apps/pocket-order.svg the icon
#   PREFIX/share/doc/pocket-order/FONT-LICENSES.txt          the fonts' licence
#
# The game finds its package from where it is (POCKET_PACKAGE_FROM_BIN), so
# an installed tree works wherever it is unpacked. Only these files are
# installed: no test, tool or library of the build.

find_program(POCKET_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(POCKET_PYTHON NAMES python3 REQUIRED)

set(icon_dir ${CMAKE_BINARY_DIR}/icons)
set(icon_svg ${icon_dir}/pocket-order.svg)
set(icon_sizes 48 64 128 256)
set(icon_pngs)
add_custom_command(
  OUTPUT ${icon_svg}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
  COMMAND ${POCKET_PYTHON} ${PROJECT_SOURCE_DIR}/tools/art/make_icon.py --svg ${CMAKE_BINARY_DIR}/art/svg
          --out ${icon_svg}
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/art/make_icon.py ${PROJECT_SOURCE_DIR}/tools/art/art_table.py
          ${CMAKE_BINARY_DIR}/art/svg.stamp
  COMMENT "Drawing the desktop icon"
  VERBATIM)
foreach(size ${icon_sizes})
  set(png ${icon_dir}/${size}/pocket-order.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}/${size}
    COMMAND ${POCKET_RSVG_CONVERT} -w ${size} -h ${size} ${icon_svg} -o ${png}
    DEPENDS ${icon_svg}
    VERBATIM)
  list(APPEND icon_pngs ${png})
endforeach()
add_custom_target(desktop_icon ALL DEPENDS ${icon_svg} ${icon_pngs})
add_dependencies(desktop_icon package_art)

install(TARGETS pocket-order RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_BINARY_DIR}/package/Rez DESTINATION ${CMAKE_INSTALL_DATADIR}/pocket-order)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/data/pocket-order.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size ${icon_sizes})
  install(FILES ${icon_dir}/${size}/pocket-order.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/content/fonts/FONT-LICENSES.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pocket-order)

# The .deb. Its dependencies come from the program's own libraries
# (dpkg-shlibdeps) where the machine has it, else from this list.
set(CPACK_PACKAGE_NAME pocket-order)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_VENDOR "Pocket Order")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Pool puzzle game: pot the balls in the order the table asks for")
set(CPACK_PACKAGE_CONTACT "Pocket Order developers <pocket-order@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The .deb carries the game without its debugging symbols.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# SDL draws its "Leave Pocket Order?" dialog on X with the core X fonts.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xfonts-base")
find_program(POCKET_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(POCKET_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libsdl2-2.0-0, libsdl2-mixer-2.0-0, libbox2d2, libtinyxml2.6.2v5, libcurl4, libstdc++6, libc6")
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
