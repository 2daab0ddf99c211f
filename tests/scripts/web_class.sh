#!/usr/bin/env bash
# The lesson's web page for a whole class in headless Chromium: the record of
# tries, "Ещё попытка", full screen on a 1024x768 projector, the badge, the
# state before the first key and the page without JavaScript (see
# tests/backends/web/class_check.py).
# Skips (77) only where emscripten, Chromium or its driver is not installed.
set -u
build=${1:?usage: web_class.sh BUILD_DIR [PART...]}
shift
source "$(dirname "$0")/web_common.sh"
need_tools emcmake chromium chromedriver
need_selenium
need_page
exec "$python" "$source_dir/tests/backends/web/class_check.py" "$web/projectile-lesson.html" "$build/projectile-replay" \
    "$build/class-screenshots" "$@"
