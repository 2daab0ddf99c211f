#!/usr/bin/env bash
# The lesson's web page for a student without a mouse or without sight, in
# headless Chromium or Firefox ESR: the keyboard alone, the text region and
# the live region, axe-core's WCAG 2.2 rules (see
# tests/backends/web/access_check.py); and, in Chromium's run, the page checked
# by the Nu HTML validator (vnu.jar, on Debian's Java): no errors. axe-core and
# the validator come from the npm registry (tests/npm/package.json) through
# scripts/install-deps test, into build-npm/. Firefox is driven through its
# own remote protocol (Debian's python3-websocket). Skips (77) only where
# emscripten or the browser (and its driver) is not installed.
set -u
build=${1:?usage: web_access.sh BUILD_DIR [chromium|firefox]}
browser=${2:-chromium}
source "$(dirname "$0")/web_common.sh"
need_selenium  # its key names, in both browsers
case $browser in
    chromium) need_tools emcmake chromium chromedriver ;;
    firefox)
        need_tools emcmake firefox-esr
        "$python" -c 'import websocket' 2>/dev/null || { echo "SKIP: python3-websocket is not installed"; exit 77; } ;;
    *) echo "usage: web_access.sh BUILD_DIR [chromium|firefox]"; exit 2 ;;
esac
need_page
axe=$source_dir/build-npm/node_modules/axe-core/axe.min.js
[ -f "$axe" ] || { echo "FAIL: axe-core is not installed (scripts/install-deps test puts it in build-npm/)"; exit 1; }
if [ "$browser" = chromium ]; then
    vnu=$source_dir/build-npm/node_modules/vnu-jar/build/dist/vnu.jar
    [ -f "$vnu" ] || { echo "FAIL: vnu-jar is not installed (scripts/install-deps test puts it in build-npm/)"; exit 1; }
    need_tools java
    if ! errors=$(java -jar "$vnu" --errors-only "$web/projectile-lesson.html" 2>&1) || [ -n "$errors" ]; then
        echo "FAIL the Nu HTML validator finds errors in the page:"
        echo "$errors"
        exit 1
    fi
    echo "ok   the Nu HTML validator finds no errors in the page"
fi
exec "$python" "$source_dir/tests/backends/web/access_check.py" "$web/projectile-lesson.html" "$build/projectile-replay" "$axe" "$browser"
