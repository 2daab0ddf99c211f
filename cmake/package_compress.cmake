# package_compress.cmake -- run by CPack on the package's staged files, before
# they are packed: compresses the manual pages and adds the compressed changelog.
set(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})

function(pl_gzip source target)
    execute_process(COMMAND gzip -9nc ${source} OUTPUT_FILE ${target} RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "cannot compress ${source}")
    endif()
    file(CHMOD ${target} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()

file(GLOB_RECURSE pages ${root}/${CPACK_PL_MANDIR}/*)
foreach(page ${pages})
    if(NOT page MATCHES "\\.gz$")
        pl_gzip(${page} ${page}.gz)
        file(REMOVE ${page})
    endif()
endforeach()

pl_gzip(${CPACK_PL_CHANGELOG} ${root}/${CPACK_PL_DOCDIR}/changelog.gz)
