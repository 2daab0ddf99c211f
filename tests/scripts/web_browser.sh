#!/usr/bin/env bash
# The lesson's web page in a real browser: the page, built once by web_page.sh,
# opened from file:// in headless Chromium, typed at as a
# person types, and its canvas compared pixel for pixel with what
# projectile-replay draws for the same keys (see tests/backends/web/browser_check.py).
# Skips (77) only where emscripten, Chromium or its driver is not installed.
set -u
build=${1:?usage: web_browser.sh BUILD_DIR [PART...]}
shift
source "$(dirname "$0")/web_common.sh"
need_tools emcmake chromium chromedriver
need_selenium
need_page
exec "$python" "$source_dir/tests/backends/web/browser_check.py" "$web/projectile-lesson.html" "$build/projectile-replay" "$@"
