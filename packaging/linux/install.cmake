# Installing on Linux (cmake --install) and the Debian package (cpack -G DEB).
# Included from the top CMakeLists.txt; EDITOR_APP_ID names the desktop entry,
# the icon and the metainfo file.

install(TARGETS gtfs-jp-editor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(UNIX AND NOT APPLE)
  set(_pkg ${CMAKE_CURRENT_SOURCE_DIR}/packaging/linux)
  configure_file(${_pkg}/app.desktop.in ${CMAKE_CURRENT_BINARY_DIR}/${EDITOR_APP_ID}.desktop @ONLY)
  configure_file(${_pkg}/app.metainfo.xml.in ${CMAKE_CURRENT_BINARY_DIR}/${EDITOR_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${EDITOR_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${EDITOR_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  # The window icon in every size drawn, and the drawing itself.
  set(_icons ${CMAKE_CURRENT_SOURCE_DIR}/res/icons)
  foreach(_size 32 48 64 128 256)
    if(_size EQUAL 32)
      set(_png ${_icons}/app.png)
    else()
      set(_png ${_icons}/app${_size}.png)
    endif()
    install(FILES ${_png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps
            RENAME ${EDITOR_APP_ID}.png)
  endforeach()
  install(FILES ${_icons}/app64.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
          RENAME ${EDITOR_APP_ID}.svg)

  install(FILES ${_pkg}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/gtfs-jp-editor)

  # The Debian package. Libraries are found by dpkg-shlibdeps (Qt, the C++
  # runtime); what Qt loads at run time is named here: the platform plugins,
  # Qt's Japanese texts and the Japanese fonts.
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME gtfs-jp-editor)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_VENDOR "ほしかげ工房")
  set(CPACK_PACKAGE_CONTACT "ほしかげ工房 (Tamarack Systems)")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "check and lightly edit GTFS-JP bus timetable feeds")
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "A desktop tool for bus operators and local authorities who prepare a\nGTFS-JP feed (GTFS with the files of the Japanese standard bus\ninformation format) for publication: view a feed file as a table, edit\ncells, rows and fields, and save into a sibling folder. Japanese only.")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION misc)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, fonts-noto-cjk, fonts-vlgothic, mecab-ipadic-utf8")
  set(CPACK_STRIP_FILES ON)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  include(CPack)
endif()
