#!/usr/bin/env bash
# The lesson's web page for a whole class in headless Chromium: the record of
# tries, "Ещё попытка", full screen on a 1024x768 projector, the badge, the
# state before the first key and the page without JavaScript (see
# tests/backends/web/class_check.py).
# Skips (77) only where emscripten, Chromium or its driver is not installed.
set -u
build=${1:?usage: web_class.sh BUILD_DIR}
python=/usr/bin/python3  # Debian's, with Debian's selenium
for tool in emcmake chromium chromedriver; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done
"$python" -c 'import selenium' 2>/dev/null || { echo "SKIP: python3-selenium is not installed"; exit 77; }

source_dir=$(cd "$(dirname "$0")/../.." && pwd)
web=$build/web
[ -f "$web/projectile-lesson.html" ] || { echo "FAIL: the web page was not built (see the web_page test)"; exit 1; }
exec "$python" "$source_dir/tests/backends/web/class_check.py" "$web/projectile-lesson.html" "$build/projectile-replay" \
    "$build/class-screenshots"
