# install.cmake -- what `cmake --install` puts in place: the two programs, the
# desktop entry, the icon in the sizes a desktop asks for (drawn at build time,
# see tools/CMakeLists.txt) and the man pages.
include(GNUInstallDirs)

if(TARGET projectile-replay)
    install(TARGETS projectile-replay DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET projectile-lesson)
    install(TARGETS projectile-lesson DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

if(TARGET pl-icons)
    foreach(size ${PL_ICON_SIZES})
        install(FILES ${PL_ICON_DIR}/projectile-lesson-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME projectile-lesson.png)
    endforeach()
endif()

install(FILES ${CMAKE_SOURCE_DIR}/docs/projectile-lesson.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/docs/projectile-lesson.6
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/docs/projectile-replay.1
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
