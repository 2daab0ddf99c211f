# package.cmake -- one SCORM 1.2 package: the manifest at the zip's root beside
# the page, the same bytes from one build to the next.
#   cmake -DPAGE=page.html -DMANIFEST=imsmanifest.xml.in -DOUTPUT=x.zip -DID=... -DTITLE=... -DPARAMETERS=... -DVERSION=... -P package.cmake
get_filename_component(work ${OUTPUT} DIRECTORY)
set(work ${work}/${ID}.files)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})
set(PL_SCORM_ID ${ID})
set(PL_SCORM_TITLE ${TITLE})
set(PROJECT_VERSION ${VERSION})
if(PARAMETERS)
    set(PL_SCORM_PARAMETERS " parameters=\"${PARAMETERS}\"")
else()
    set(PL_SCORM_PARAMETERS "")
endif()
configure_file(${MANIFEST} ${work}/imsmanifest.xml @ONLY)
file(COPY_FILE ${PAGE} ${work}/projectile-lesson.html)
find_program(PYTHON3 python3 REQUIRED)
execute_process(
    COMMAND ${PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/pack.py ${OUTPUT}
            imsmanifest.xml=${work}/imsmanifest.xml projectile-lesson.html=${work}/projectile-lesson.html
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot write ${OUTPUT}")
endif()
file(REMOVE_RECURSE ${work})
