#!/usr/bin/env bash
# The lesson's web page worked by touch alone in headless Chromium, and its
# on-screen keys' layouts at three screen sizes (see tests/backends/web/touch_check.py).
# Skips (77) only where emscripten, Chromium or its driver is not installed.
set -u
build=${1:?usage: web_touch.sh BUILD_DIR}
source "$(dirname "$0")/web_common.sh"
need_tools emcmake chromium chromedriver
need_selenium
need_page
exec "$python" "$source_dir/tests/backends/web/touch_check.py" "$web/projectile-lesson.html" "$build/projectile-replay" \
    "$build/touch-screenshots"
