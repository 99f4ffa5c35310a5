# cmake --install: the three programs go into one program folder with everything they read from
# it (pictures, documents, the demo price list and update database), because each program finds
# its files beside its executable. Desktop entries and the icon go where desktops look for them.
include(GNUInstallDirs)
set(KOR_INSTALL_PROGRAM_DIR ${CMAKE_INSTALL_LIBDIR}/korlist)

install(TARGETS korlist catalogsync beamsizer RUNTIME DESTINATION ${KOR_INSTALL_PROGRAM_DIR})
install(DIRECTORY ${KOR_BIN_DIR}/pictures DESTINATION ${KOR_INSTALL_PROGRAM_DIR})
install(FILES
  ${KOR_BIN_DIR}/KorList.db
  ${KOR_BIN_DIR}/KorProducts.db
  ${KOR_BIN_DIR}/ProductGuide.pdf
  ${KOR_BIN_DIR}/TradePriceList.pdf
  ${KOR_BIN_DIR}/OfficeContacts.pdf
  ${KOR_BIN_DIR}/CreatorHelp.pdf
  DESTINATION ${KOR_INSTALL_PROGRAM_DIR})

# The entries name the program folder under the prefix given at install time (--prefix).
install(CODE "
  set(KOR_INSTALL_PROGRAM_DIR_FULL \"\${CMAKE_INSTALL_PREFIX}/${KOR_INSTALL_PROGRAM_DIR}\")
  foreach(program korlist catalogsync beamsizer)
    configure_file(\"${CMAKE_SOURCE_DIR}/assets/desktop/\${program}.desktop.in\"
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/\${program}.desktop\" @ONLY)
    message(STATUS \"Installing: \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/\${program}.desktop\")
  endforeach()
")
install(FILES ${KOR_BIN_DIR}/pictures/korlist.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
