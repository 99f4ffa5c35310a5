# cmake --install: the layout of an installed program. The three programs go into bin; what they
# only read (the shipped price list and update database, the documents, the pictures) into
# share/korlist, where an installed program finds it from its own folder ("../share/korlist").
# Nothing the programs write is installed: each user's price list, location file and outputs are
# made in that user's own folders on the first start. Desktop entries, the icon at the theme's
# sizes, the AppStream metainfo and the manual pages go where desktops and man look for them.
# korpwcode, the manufacturer's tool, is not installed.
include(GNUInstallDirs)
set(KOR_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/korlist)

install(TARGETS korlist catalogsync beamsizer RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${KOR_BIN_DIR}/pictures DESTINATION ${KOR_INSTALL_DATA_DIR})
install(FILES
  ${KOR_DIST_DB}
  ${KOR_BIN_DIR}/KorProducts.db
  ${KOR_BIN_DIR}/ProductGuide.pdf
  ${KOR_BIN_DIR}/TradePriceList.pdf
  ${KOR_BIN_DIR}/OfficeContacts.pdf
  ${KOR_BIN_DIR}/CreatorHelp.pdf
  DESTINATION ${KOR_INSTALL_DATA_DIR})

install(FILES
  ${CMAKE_SOURCE_DIR}/assets/desktop/com.korvo.korlist.desktop
  ${CMAKE_SOURCE_DIR}/assets/desktop/com.korvo.catalogsync.desktop
  ${CMAKE_SOURCE_DIR}/assets/desktop/com.korvo.beamsizer.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size IN LISTS KOR_ICON_SIZES)
  install(FILES ${KOR_ICON_DIR}/${size}x${size}/korlist.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/assets/metainfo/com.korvo.korlist.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES
  ${CMAKE_SOURCE_DIR}/assets/man/korlist.1
  ${CMAKE_SOURCE_DIR}/assets/man/catalogsync.1
  ${CMAKE_SOURCE_DIR}/assets/man/beamsizer.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
