#!/usr/bin/env bash
# The lesson's SCORM packages under a real SCORM runtime from the npm registry
# (scorm-again, set up by scripts/install-deps test into build-npm/), in headless
# Chromium on a loopback server; the manifests against the SCORM 1.2 schemas.
set -u
build=${1:?usage: web_scorm.sh BUILD_DIR [PART...]}
shift
source "$(dirname "$0")/web_common.sh"
need_tools chromium chromedriver xmllint
need_selenium
need_page
modules=$source_dir/build-npm/node_modules
[ -d "$modules/scorm-again" ] || { echo "FAIL: the SCORM runtime is not set up (scripts/install-deps test)"; exit 1; }
[ -f "$web/projectile-lesson-scorm.zip" ] || { echo "FAIL: the SCORM packages were not built (see the web_page test)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$python" "$source_dir/tests/backends/web/scorm_check.py" "$web" "$build/projectile-replay" "$modules" "$work" "$@"
status=$?
cp "$work/scorm-frame.png" "$build/scorm-frame.png" 2>/dev/null || true
exit $status
