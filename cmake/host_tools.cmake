# host_tools.cmake -- the tools the build runs (pl-fontgen, which embeds the
# font's glyphs) are programs of the machine that builds, not of the target.
#
# A native build builds them (tools/fontgen/) and names them in
# BUILD/pl-host-tools.cmake. A cross build -- another architecture, Windows, or
# the web page with emscripten -- imports them from a native build:
#     -DPL_HOST_BINARY_DIR=<native build folder>
# or, without it, configures a build of the tools alone (-DPL_TOOLS_ONLY=ON)
# in BUILD/host-tools and builds it as part of its own build.
option(PL_TOOLS_ONLY "Build only the tools the build runs (for a cross build to import)" OFF)
set(PL_HOST_BINARY_DIR "" CACHE PATH
    "A native build folder whose pl-fontgen a cross build runs (empty: one of its own, in host-tools/)")

if(NOT CMAKE_CROSSCOMPILING)
    add_subdirectory(tools/fontgen)
    return()
endif()
if(PL_TOOLS_ONLY)
    message(FATAL_ERROR "PL_TOOLS_ONLY builds the tools for the machine that builds: configure it without a cross toolchain")
endif()

set(pl_host_dir ${PL_HOST_BINARY_DIR})
if(NOT pl_host_dir)
    set(pl_host_dir ${CMAKE_BINARY_DIR}/host-tools)
    if(NOT EXISTS ${pl_host_dir}/pl-host-tools.cmake)
        message(STATUS "Configuring the build tools for this machine in ${pl_host_dir}")
        # The cross toolchain's settings stay out of the host's build.
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env --unset=CC --unset=CXX --unset=CXXFLAGS --unset=LDFLAGS
                    --unset=CMAKE_TOOLCHAIN_FILE --unset=PKG_CONFIG_LIBDIR --unset=PKG_CONFIG_PATH
                ${CMAKE_COMMAND} -S ${CMAKE_SOURCE_DIR} -B ${pl_host_dir} -G ${CMAKE_GENERATOR}
                    -DCMAKE_BUILD_TYPE=Release -DPL_TOOLS_ONLY=ON -DPL_FONT_FILE=${PL_FONT_FILE}
            RESULT_VARIABLE pl_host_result OUTPUT_VARIABLE pl_host_output ERROR_VARIABLE pl_host_output)
        if(NOT pl_host_result EQUAL 0)
            message(FATAL_ERROR "Configuring the build tools for this machine failed:\n${pl_host_output}")
        endif()
    endif()
endif()
get_filename_component(pl_host_dir ${pl_host_dir} ABSOLUTE BASE_DIR ${CMAKE_BINARY_DIR})
if(NOT EXISTS ${pl_host_dir}/pl-host-tools.cmake)
    message(FATAL_ERROR "PL_HOST_BINARY_DIR must name a configured native build (no ${pl_host_dir}/pl-host-tools.cmake)")
endif()
include(${pl_host_dir}/pl-host-tools.cmake)
# Built (or brought up to date) before anything runs it.
add_custom_target(pl-host-tools
    COMMAND ${CMAKE_COMMAND} --build ${pl_host_dir} --target pl-fontgen
    BYPRODUCTS ${pl_host_dir}/pl-fontgen
    COMMENT "Building the build tools for this machine"
    VERBATIM)
