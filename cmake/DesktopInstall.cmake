# What `cmake --install` puts in place for the desktop: the binary and its FFmpeg modules, the desktop entry that
# claims the app's link scheme, the icon in the hicolor sizes (rendered from the app's own mark)
# and the AppStream metainfo. CATCHOVA_DESKTOP_ENTRY names the generated entry (tests use it).
include(GNUInstallDirs)

set(CATCHOVA_APP_ID app.catchova.Catchova)
set(CATCHOVA_EXEC catchova)
set(desktop_dir ${CMAKE_BINARY_DIR}/desktop)
configure_file(${CMAKE_SOURCE_DIR}/assets/desktop/${CATCHOVA_APP_ID}.desktop.in
  ${desktop_dir}/${CATCHOVA_APP_ID}.desktop @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/assets/desktop/${CATCHOVA_APP_ID}.metainfo.xml.in
  ${desktop_dir}/${CATCHOVA_APP_ID}.metainfo.xml @ONLY)
set(CATCHOVA_DESKTOP_ENTRY ${desktop_dir}/${CATCHOVA_APP_ID}.desktop)

set(CATCHOVA_ICON_SIZES 16 22 24 32 48 64 128 256 512)
add_executable(catchova_icongen ${CMAKE_SOURCE_DIR}/tools/icongen.cpp)
target_link_libraries(catchova_icongen PRIVATE catchova_core)
set(icon_files)
foreach(s ${CATCHOVA_ICON_SIZES})
  list(APPEND icon_files ${desktop_dir}/icons/${s}x${s}/apps/${CATCHOVA_APP_ID}.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
  # A sanitized build's tool would report the engine's process-lifetime allocations as leaks.
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
    $<TARGET_FILE:catchova_icongen> ${desktop_dir}/icons ${CATCHOVA_APP_ID} ${CATCHOVA_ICON_SIZES}
  DEPENDS catchova_icongen ${CMAKE_SOURCE_DIR}/assets/Catchova/Templates/AppIcon.qml
    ${CMAKE_SOURCE_DIR}/assets/Catchova/Templates/AppMark.qml
  COMMENT "Rendering the desktop icon")
add_custom_target(catchova_icons ALL DEPENDS ${icon_files})

install(TARGETS catchova_app RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS catchova_h264 catchova_mp4 LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/catchova)
install(FILES ${CATCHOVA_DESKTOP_ENTRY} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${desktop_dir}/${CATCHOVA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${desktop_dir}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
