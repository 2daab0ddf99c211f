# windows.cmake -- what a Windows build adds to the programs (included by the
# top-level CMakeLists.txt when building for Windows): each .exe with its
# icon, version information and manifest, stripped and linked statically; the
# lesson a window program (backends/window/CMakeLists.txt leaves SDL's main()
# wrapper out); the installer.
enable_language(RC)

if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    set(PL_MANIFEST_ARCH amd64)
else()
    set(PL_MANIFEST_ARCH x86)
endif()
set(PL_TITLE "Полёт снаряда")
set(PL_VERSION_QUAD ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0)
set(PL_VERSION_COMMAS ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},0,0)

# The icon, from the same drawing as the desktop's (see the top-level
# CMakeLists.txt), in the sizes Windows shows: lists, task bar, desktop, tiles.
set(PL_ICO ${CMAKE_BINARY_DIR}/windows/projectile-lesson.ico)
add_custom_command(
    OUTPUT ${PL_ICO}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/windows
    COMMAND pl-make-icon --ico ${PL_ICO} 16 20 24 32 40 48 64 256
    DEPENDS pl-make-icon
    COMMENT "Drawing the Windows icon")
add_custom_target(pl-windows-icon DEPENDS ${PL_ICO})

set(PL_MANIFEST ${CMAKE_BINARY_DIR}/windows/program.manifest)
configure_file(${CMAKE_SOURCE_DIR}/windows/program.manifest.in ${PL_MANIFEST} @ONLY)

# pl_windows_program(TARGET DESCRIPTION): resources, static and stripped.
function(pl_windows_program target description)
    set(PL_FILE ${target})
    set(PL_DESCRIPTION "${description}")
    set(rc ${CMAKE_BINARY_DIR}/windows/${target}.rc)
    configure_file(${CMAKE_SOURCE_DIR}/windows/program.rc.in ${rc} @ONLY)
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${PL_ICO};${PL_MANIFEST}")
    target_sources(${target} PRIVATE ${rc})
    add_dependencies(${target} pl-windows-icon)
    target_link_options(${target} PRIVATE -static $<$<NOT:$<CONFIG:Debug>>:-s>)
endfunction()

if(TARGET projectile-lesson)
    set_target_properties(projectile-lesson PROPERTIES WIN32_EXECUTABLE ON)
    pl_windows_program(projectile-lesson "${PL_TITLE} — урок физики: полёт снаряда и самолёт")
endif()
if(TARGET projectile-replay)
    pl_windows_program(projectile-replay "${PL_TITLE} без окна: картинки, анимация и звук по сценарию клавиш")
endif()

# --- The installer (NSIS): build-windows/projectile-lesson-VERSION-setup.exe ---
find_program(PL_MAKENSIS makensis)
if(PL_MAKENSIS AND TARGET projectile-lesson AND TARGET projectile-replay)
    set(PL_SETUP_NAME projectile-lesson-${PROJECT_VERSION}-setup.exe)
    set(PL_SETUP ${CMAKE_BINARY_DIR}/${PL_SETUP_NAME})
    if(PL_MANIFEST_ARCH STREQUAL amd64)
        set(PL_NSIS_TARGET amd64-unicode)
        set(PL_PROGRAM_FILES "$PROGRAMFILES64")
        set(PL_NSIS_CHECK "SetRegView 64")
    else()
        set(PL_NSIS_TARGET x86-unicode)
        set(PL_PROGRAM_FILES "$PROGRAMFILES")
        set(PL_NSIS_CHECK "")
    endif()
    set(PL_LESSON_EXE $<TARGET_FILE:projectile-lesson>)
    set(PL_REPLAY_EXE $<TARGET_FILE:projectile-replay>)
    set(PL_COPYRIGHT ${CMAKE_SOURCE_DIR}/docs/package/copyright)
    set(PL_SETTINGS_EXAMPLE ${CMAKE_SOURCE_DIR}/docs/settings.conf.example)
    # Beside the programs: the teacher's guide as a page Windows opens in its
    # browser (made from docs/guide.ru.md by cmark-gfm, tables and all), and the lesson's web page
    # when PL_WEB_PAGE names it; each with its entry in the Start menu.
    set(PL_INSTALLER_FILES "")
    set(PL_INSTALLER_LINKS "")
    set(PL_INSTALLER_REMOVE "")
    set(PL_INSTALLER_DEPENDS ${PL_COPYRIGHT} ${PL_SETTINGS_EXAMPLE})
    find_program(PL_CMARK_GFM cmark-gfm)
    if(PL_CMARK_GFM)
        set(PL_GUIDE_HTML ${CMAKE_BINARY_DIR}/windows/guide.ru.html)
        add_custom_command(
            OUTPUT ${PL_GUIDE_HTML}
            COMMAND ${CMAKE_COMMAND} -DCMARK=${PL_CMARK_GFM} -DGUIDE=${CMAKE_SOURCE_DIR}/docs/guide.ru.md
                -DOUTPUT=${PL_GUIDE_HTML} -P ${CMAKE_SOURCE_DIR}/cmake/guide_page.cmake
            DEPENDS ${CMAKE_SOURCE_DIR}/docs/guide.ru.md ${CMAKE_SOURCE_DIR}/cmake/guide_page.cmake
            COMMENT "Making the teacher's guide a page")
        string(APPEND PL_INSTALLER_FILES "    File \"/oname=guide.ru.html\" \"${PL_GUIDE_HTML}\"\n")
        string(APPEND PL_INSTALLER_LINKS "    CreateShortcut \"$SMPROGRAMS\\\${GUIDE}.lnk\" \"$INSTDIR\\guide.ru.html\"\n")
        string(APPEND PL_INSTALLER_REMOVE "    Delete \"$SMPROGRAMS\\\${GUIDE}.lnk\"\n    Delete \"$INSTDIR\\guide.ru.html\"\n")
        list(APPEND PL_INSTALLER_DEPENDS ${PL_GUIDE_HTML})
    else()
        message(STATUS "cmark-gfm not found: the installer holds no teacher's guide (scripts/install-deps windows)")
    endif()
    if(PL_WEB_PAGE)
        string(APPEND PL_INSTALLER_FILES "    File \"/oname=projectile-lesson.html\" \"${PL_WEB_PAGE}\"\n")
        string(APPEND PL_INSTALLER_LINKS "    CreateShortcut \"$SMPROGRAMS\\\${IN_BROWSER}.lnk\" \"$INSTDIR\\projectile-lesson.html\"\n")
        string(APPEND PL_INSTALLER_REMOVE "    Delete \"$SMPROGRAMS\\\${IN_BROWSER}.lnk\"\n    Delete \"$INSTDIR\\projectile-lesson.html\"\n")
        list(APPEND PL_INSTALLER_DEPENDS ${PL_WEB_PAGE})
    endif()
    configure_file(${CMAKE_SOURCE_DIR}/windows/installer.nsi.in ${CMAKE_BINARY_DIR}/windows/installer.nsi.in @ONLY)
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/windows/installer.nsi INPUT ${CMAKE_BINARY_DIR}/windows/installer.nsi.in)
    add_custom_command(
        OUTPUT ${PL_SETUP}
        COMMAND ${PL_MAKENSIS} -V2 -INPUTCHARSET UTF8 ${CMAKE_BINARY_DIR}/windows/installer.nsi
        DEPENDS projectile-lesson projectile-replay ${PL_ICO} ${CMAKE_BINARY_DIR}/windows/installer.nsi ${PL_INSTALLER_DEPENDS}
        COMMENT "Building the installer ${PL_SETUP_NAME}")
    add_custom_target(windows-installer DEPENDS ${PL_SETUP})
endif()
