#!/usr/bin/env bash
# Lighthouse's accessibility score of the lesson's web page in each state a
# student meets, at a desktop's size and a phone's, in Debian's Chromium (see
# tests/backends/web/lighthouse_check.mjs): each at least FLOOR (100 unless
# given). Lighthouse and puppeteer-core come from the npm registry
# (tests/npm/package.json) through scripts/install-deps test, into build-npm/.
# Too slow for make test: .ci/run runs it after the tests, on their page.
set -u
build=${1:?usage: web_lighthouse.sh BUILD_DIR [FLOOR]}
floor=${2:-100}
source "$(dirname "$0")/web_common.sh"
need_tools chromium node
need_page
modules=$source_dir/build-npm/node_modules
[ -d "$modules/lighthouse" ] && [ -d "$modules/puppeteer-core" ] || {
    echo "FAIL: Lighthouse is not installed (scripts/install-deps test puts it in build-npm/)"; exit 1; }
exec node "$source_dir/tests/backends/web/lighthouse_check.mjs" "$web/projectile-lesson.html" "$modules" "$floor"
