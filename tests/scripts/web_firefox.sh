#!/usr/bin/env bash
# The lesson's web page in Firefox ESR under Xvfb, driven with xdotool's keys
# and mouse, its picture read from screenshots (see tests/backends/web/firefox_check.py).
# Skips (77) only where emscripten, Firefox ESR or the X tools are not installed.
set -u
build=${1:?usage: web_firefox.sh BUILD_DIR}
for tool in emcmake firefox-esr Xvfb xdotool import convert; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
web=$build/web
[ -f "$web/projectile-lesson.html" ] || { echo "FAIL: the web page was not built (see the web_page test)"; exit 1; }
exec /usr/bin/python3 "$source_dir/tests/backends/web/firefox_check.py" "$web/projectile-lesson.html" "$build/projectile-replay" \
    "$build/firefox-screenshots"
