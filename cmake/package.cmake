# package.cmake -- the Debian package, built by `make package` (cpack -G DEB in
# the build folder) as build/projectile-lesson_VERSION_ARCH.deb. It holds what
# the install rules install under /usr, with the programs stripped, plus the
# AppStream metadata, the copyright file with the font's notice and the
# changelog. dpkg-shlibdeps works out which libraries it depends on.
include(GNUInstallDirs)

set(PL_HOMEPAGE "" CACHE STRING
    "The project's home page, named in the package and the AppStream metadata with the screenshots under it; none when empty")
set(PL_MAINTAINER "projectile-lesson developers <maintainers@projectile-lesson.example.org>" CACHE STRING
    "The package's maintainer, as Name <address>")
set(PL_APPSTREAM_ID "org.example.projectile_lesson" CACHE STRING
    "The component id of the AppStream metadata (reverse domain name)")

set(PL_PACKAGE_DIR ${CMAKE_SOURCE_DIR}/docs/package)

# --- AppStream metadata: what software centres list -------------------------------
# The home page and the screenshots (which lie under it) are named only when a
# home page is set: a made-up address would send software centres nowhere.
set(PL_APPSTREAM_URL "")
set(PL_APPSTREAM_SCREENSHOTS "")
if(PL_HOMEPAGE)
    set(PL_APPSTREAM_URL "  <url type=\"homepage\">${PL_HOMEPAGE}</url>\n")
    configure_file(${PL_PACKAGE_DIR}/metainfo-screenshots.xml.in ${CMAKE_BINARY_DIR}/package/screenshots.xml @ONLY)
    file(READ ${CMAKE_BINARY_DIR}/package/screenshots.xml PL_APPSTREAM_SCREENSHOTS)
endif()
configure_file(${PL_PACKAGE_DIR}/projectile-lesson.metainfo.xml.in
    ${CMAKE_BINARY_DIR}/package/${PL_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/package/${PL_APPSTREAM_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# --- Copyright and changelog ---------------------------------------------------------
install(FILES ${PL_PACKAGE_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${PROJECT_NAME})
configure_file(${PL_PACKAGE_DIR}/changelog.in ${CMAKE_BINARY_DIR}/package/changelog @ONLY)

# --- The package ----------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${PL_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "classroom lesson on projectile motion, in Russian")
# CPack puts the summary first; this is the extended description under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A hijacked plane flies over a firing range at 1000 m; a cannon fires a shell
at 60 degrees and 400 m/s; the student finds how fast the plane must fly to
be hit. The lesson shows the full statement with the shell's parabola traced,
the mathematical model, a demonstration, and the student's own try with a
typed speed. A 640x480 picture in 16 colours, driven by the keyboard, with a
square-wave victory tune.
.
The package also holds projectile-replay, the same lesson without a window:
it plays a key script and writes pictures, animations, sound and a list of
tones.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(PL_HOMEPAGE)
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PL_HOMEPAGE})
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The replay tool's worksheets set their words in DejaVu Sans, which cairo
# finds through fontconfig; the desktop entry's action "Открыть в браузере"
# runs xdg-open on the installed page. The libraries themselves come from
# dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
if(PL_WEB_PAGE)
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", xdg-utils")
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Debian wants manual pages and the changelog compressed (gzip -9n: no name or
# time in the header, so the package is the same from one build to the next).
set(CPACK_PL_CHANGELOG ${CMAKE_BINARY_DIR}/package/changelog)
set(CPACK_PL_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/${PROJECT_NAME})
set(CPACK_PL_MANDIR ${CMAKE_INSTALL_MANDIR})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package_compress.cmake)
include(CPack)
