# install_desktop_entry.cmake -- run by `cmake --install` (and so by CPack):
# writes the desktop entry with the action "Открыть в браузере" pointing at the
# web page where it is installed, or without that action when no page is.
file(READ ${PL_DESKTOP_ENTRY} entry)
if(PL_WEB_PAGE_INSTALLED STREQUAL "")
    # The browser's action is the entry's last group.
    string(FIND "${entry}" "\n[Desktop Action browser]" end)
    string(SUBSTRING "${entry}" 0 ${end} entry)
    string(REPLACE "Actions=fullscreen;browser;" "Actions=fullscreen;" entry "${entry}")
else()
    string(REPLACE "@WEB_PAGE@" "${CMAKE_INSTALL_PREFIX}/${PL_PAGE_DIR}/projectile-lesson.html" entry "${entry}")
endif()
set(target "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${PL_APPLICATIONS_DIR}/projectile-lesson.desktop")
message(STATUS "Installing: ${target}")
file(WRITE "${target}" "${entry}")
file(CHMOD "${target}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
