#!/usr/bin/env bash
# The lesson's web page for a student without a mouse or without sight, in
# headless Chromium: the keyboard alone, the text region and the live region,
# axe-core's WCAG 2.2 rules (see tests/backends/web/access_check.py). axe-core
# comes from the npm registry through scripts/install-deps. Skips (77) only
# where emscripten, Chromium, its driver or axe-core is not installed.
set -u
build=${1:?usage: web_access.sh BUILD_DIR}
source "$(dirname "$0")/web_common.sh"
need_tools emcmake chromium chromedriver
need_selenium
need_page
axe=${XDG_CACHE_HOME:-$HOME/.cache}/projectile-lesson/npm/node_modules/axe-core/axe.min.js
[ -f "$axe" ] || { echo "SKIP: axe-core is not installed (scripts/install-deps test)"; exit 77; }
exec "$python" "$source_dir/tests/backends/web/access_check.py" "$web/projectile-lesson.html" "$build/projectile-replay" "$axe"
