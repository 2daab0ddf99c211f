#!/usr/bin/env bash
# The lesson's web page in Firefox ESR under Xvfb, driven with xdotool's keys
# and mouse, its picture read from screenshots (see tests/backends/web/firefox_check.py).
# Skips (77) only where emscripten, Firefox ESR or the X tools are not installed.
set -u
build=${1:?usage: web_firefox.sh BUILD_DIR}
source "$(dirname "$0")/web_common.sh"
need_tools emcmake firefox-esr Xvfb xdotool import convert
need_page
exec "$python" "$source_dir/tests/backends/web/firefox_check.py" "$web/projectile-lesson.html" "$build/projectile-replay" \
    "$build/firefox-screenshots"
