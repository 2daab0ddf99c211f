#!/usr/bin/env bash
# Builds the lesson's web page (and its SCORM packages) once for the tests that open it (BUILD/web/,
# warnings as errors), with Ninja where it is installed and a few jobs.
# Skips (77) where emscripten is not installed; so do the tests that need it.
set -u
build=${1:?usage: web_page.sh BUILD_DIR}
command -v emcmake >/dev/null 2>&1 || { echo "SKIP: emcmake is not installed"; exit 77; }
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
if ! JOBS=${JOBS:-4} TARGETS=scorm "$source_dir/backends/web/build.sh" "$build" "$build/web" -DPL_WERROR=ON >"$build/web-build.log" 2>&1; then
    echo "FAIL: the web page did not build:"
    tail -n 40 "$build/web-build.log"
    exit 1
fi
