#!/bin/sh
# Builds the lesson's web page: build.sh HOST_BUILD WEB_BUILD [CMAKE_ARGS...]
# HOST_BUILD is a configured native build (its pl-fontgen reads the font);
# the page is WEB_BUILD/projectile-lesson.html. Needs Debian's emscripten.
set -eu
host=${1:?usage: build.sh HOST_BUILD WEB_BUILD [CMAKE_ARGS...]}
web=${2:?usage: build.sh HOST_BUILD WEB_BUILD [CMAKE_ARGS...]}
shift 2
here=$(cd "$(dirname "$0")" && pwd)
command -v emcmake >/dev/null 2>&1 || { echo "build.sh: emscripten is not installed (apt-get install emscripten)" >&2; exit 1; }
# Emscripten's JavaScript optimiser needs Debian's node modules (acorn).
NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
export NODE_PATH
cmake --build "$host" --target pl-fontgen >/dev/null
fontgen=$(cd "$host" && pwd)/pl-fontgen
emcmake cmake -S "$here" -B "$web" -DPL_FONTGEN="$fontgen" "$@" >/dev/null
cmake --build "$web"
