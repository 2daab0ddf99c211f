#!/usr/bin/env bash
# The lesson's web page for a student without a mouse or without sight, in
# headless Chromium: the keyboard alone, the text region and the live region,
# axe-core's WCAG 2.2 rules (see tests/backends/web/access_check.py); and the
# page checked by the Nu HTML validator (vnu.jar, on Debian's Java): no
# errors. axe-core and the validator come from the npm registry (tests/npm/package.json) through
# scripts/install-deps test, into build-npm/. Skips (77) only where
# emscripten, Chromium or its driver is not installed.
set -u
build=${1:?usage: web_access.sh BUILD_DIR}
source "$(dirname "$0")/web_common.sh"
need_tools emcmake chromium chromedriver
need_selenium
need_page
axe=$source_dir/build-npm/node_modules/axe-core/axe.min.js
[ -f "$axe" ] || { echo "FAIL: axe-core is not installed (scripts/install-deps test puts it in build-npm/)"; exit 1; }
vnu=$source_dir/build-npm/node_modules/vnu-jar/build/dist/vnu.jar
[ -f "$vnu" ] || { echo "FAIL: vnu-jar is not installed (scripts/install-deps test puts it in build-npm/)"; exit 1; }
need_tools java
if ! errors=$(java -jar "$vnu" --errors-only "$web/projectile-lesson.html" 2>&1) || [ -n "$errors" ]; then
    echo "FAIL the Nu HTML validator finds errors in the page:"
    echo "$errors"
    exit 1
fi
echo "ok   the Nu HTML validator finds no errors in the page"
exec "$python" "$source_dir/tests/backends/web/access_check.py" "$web/projectile-lesson.html" "$build/projectile-replay" "$axe"
