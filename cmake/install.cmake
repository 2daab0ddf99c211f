# install.cmake -- what `cmake --install` puts in place: the two programs, the
# desktop entry, the icon in the sizes a desktop asks for (drawn at build time,
# see tools/CMakeLists.txt), the man pages in English and Russian, the
# teacher's guide and, when PL_WEB_PAGE names it, the web page.
include(GNUInstallDirs)

set(PL_WEB_PAGE "" CACHE FILEPATH
    "The built web page (build-web/projectile-lesson.html) to install beside the programs; `make package` builds it")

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

# The desktop entry's action "Открыть в браузере" opens the installed page, so
# its path is known only where the files are installed (the package's /usr);
# without the page the action is left out.
set(PL_PAGE_DIR ${CMAKE_INSTALL_DATADIR}/projectile-lesson)
if(PL_WEB_PAGE)
    install(FILES ${PL_WEB_PAGE} DESTINATION ${PL_PAGE_DIR} RENAME projectile-lesson.html)
endif()
install(CODE "
    set(PL_DESKTOP_ENTRY [[${CMAKE_SOURCE_DIR}/docs/projectile-lesson.desktop]])
    set(PL_WEB_PAGE_INSTALLED [[${PL_WEB_PAGE}]])
    set(PL_PAGE_DIR [[${PL_PAGE_DIR}]])
    set(PL_APPLICATIONS_DIR [[${CMAKE_INSTALL_DATADIR}/applications]])
    include([[${CMAKE_CURRENT_LIST_DIR}/install_desktop_entry.cmake]])
")
install(FILES ${CMAKE_SOURCE_DIR}/docs/projectile-lesson.6
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/docs/projectile-replay.1
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# man -L ru projectile-lesson
install(FILES ${CMAKE_SOURCE_DIR}/docs/ru/projectile-lesson.6
    DESTINATION ${CMAKE_INSTALL_MANDIR}/ru/man6)
install(FILES ${CMAKE_SOURCE_DIR}/docs/ru/projectile-replay.1
    DESTINATION ${CMAKE_INSTALL_MANDIR}/ru/man1)
install(FILES ${CMAKE_SOURCE_DIR}/docs/guide.ru.md ${CMAKE_SOURCE_DIR}/docs/settings.conf.example
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${PROJECT_NAME})
