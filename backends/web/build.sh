#!/bin/sh
# Builds the lesson's web page: build.sh HOST_BUILD WEB_BUILD [CMAKE_ARGS...]
# HOST_BUILD is a configured native build (its pl-fontgen reads the font);
# the page is WEB_BUILD/projectile-lesson.html. Needs Debian's emscripten.
set -eu
host=${1:?usage: build.sh HOST_BUILD WEB_BUILD [CMAKE_ARGS...]}
web=${2:?usage: build.sh HOST_BUILD WEB_BUILD [CMAKE_ARGS...]}
shift 2
top=$(cd "$(dirname "$0")/../.." && pwd)
command -v emcmake >/dev/null 2>&1 || { echo "build.sh: emscripten is not installed (apt-get install emscripten)" >&2; exit 1; }
# Emscripten's JavaScript optimiser needs Debian's node modules (acorn).
NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
export NODE_PATH
generator=
[ -f "$web/CMakeCache.txt" ] || ! command -v ninja >/dev/null 2>&1 || generator="-G Ninja"
emcmake cmake -S "$top" -B "$web" $generator -DPL_HOST_BINARY_DIR="$(cd "$host" && pwd)" "$@" >/dev/null
# TARGETS: what to build besides the page (scorm: the learning system's packages).
cmake --build "$web" -j "${JOBS:-$(nproc)}" --target projectile-lesson ${TARGETS:-}
