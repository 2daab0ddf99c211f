# install.cmake -- what `cmake --install` puts beside the two programs: the
# desktop entry, the icon in the sizes a desktop asks for, and the man pages.
# Included by the top-level CMakeLists.txt, which installs the programs.
include(GNUInstallDirs)

# The icon is drawn from the title picture by the lesson's own code, so it is
# made at build time by a small tool that runs the lesson headless.
set(PL_ICON_SIZES 48 64 128 256)
add_executable(pl-make-icon ${CMAKE_SOURCE_DIR}/tools/make_icon.cpp)
target_link_libraries(pl-make-icon PRIVATE pl_headless pl_output)

set(PL_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(PL_ICONS)
foreach(size ${PL_ICON_SIZES})
    list(APPEND PL_ICONS ${PL_ICON_DIR}/projectile-lesson-${size}.png)
endforeach()
add_custom_command(
    OUTPUT ${PL_ICONS}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PL_ICON_DIR}
    COMMAND pl-make-icon ${PL_ICON_DIR} ${PL_ICON_SIZES}
    DEPENDS pl-make-icon
    COMMENT "Drawing the icon from the title picture")
add_custom_target(pl-icons ALL DEPENDS ${PL_ICONS})

foreach(size ${PL_ICON_SIZES})
    install(FILES ${PL_ICON_DIR}/projectile-lesson-${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME projectile-lesson.png)
endforeach()

install(FILES ${CMAKE_CURRENT_LIST_DIR}/projectile-lesson.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/projectile-lesson.6
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/projectile-replay.1
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
