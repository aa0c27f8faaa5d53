# `cmake --install` (and `make install`): the program, the device server when
# it is built, and the desktop integration: launcher, icon, AppStream
# metainfo and the MIME type of .configuration files.
include(GNUInstallDirs)
set(HX_APP_ID org.example.HarvexConfig)
set(HX_INSTALL_DIR ${CMAKE_CURRENT_SOURCE_DIR}/install)

install(TARGETS HarvexConfig RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET harvex-device-server)
  install(TARGETS harvex-device-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${HX_INSTALL_DIR}/${HX_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${HX_INSTALL_DIR}/${HX_APP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${HX_INSTALL_DIR}/${HX_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${HX_INSTALL_DIR}/${HX_APP_ID}.mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME ${HX_APP_ID}.xml)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/docs/USER-GUIDE.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Installs into a temporary prefix and validates what landed there.
if(NOT HX_FUZZ)
  add_test(NAME install COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -DSOURCE=${CMAKE_CURRENT_SOURCE_DIR}
                                -DAPP_ID=${HX_APP_ID}
           -DDEVICE_SERVER=$<TARGET_EXISTS:harvex-device-server>
           -P ${HX_INSTALL_DIR}/check-install.cmake)
endif()
