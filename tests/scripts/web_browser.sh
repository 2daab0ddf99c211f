#!/usr/bin/env bash
# The lesson's web page in a real browser: the page, built once by web_page.sh,
# opened from file:// in headless Chromium, typed at as a
# person types, and its canvas compared pixel for pixel with what
# projectile-replay draws for the same keys (see tests/backends/web/browser_check.py).
# Skips (77) only where emscripten, Chromium or its driver is not installed.
set -u
build=${1:?usage: web_browser.sh BUILD_DIR}
python=/usr/bin/python3  # Debian's, with Debian's selenium
for tool in emcmake chromium chromedriver; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done
"$python" -c 'import selenium' 2>/dev/null || { echo "SKIP: python3-selenium is not installed"; exit 77; }

source_dir=$(cd "$(dirname "$0")/../.." && pwd)
web=$build/web
[ -f "$web/projectile-lesson.html" ] || { echo "FAIL: the web page was not built (see the web_page test)"; exit 1; }
exec "$python" "$source_dir/tests/backends/web/browser_check.py" "$web/projectile-lesson.html" "$build/projectile-replay"
