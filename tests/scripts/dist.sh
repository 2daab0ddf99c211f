#!/bin/bash
# dist.sh BUILD_DIR -- scripts/gather-dist, which `make dist` runs after the
# package is built: from stand-ins for the package and the page, dist/ holds
# exactly the package, the page, the guide and the README's pictures, and the
# listing names each with its size; without a package or a page it stops with
# one line and makes nothing.
set -u
top=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mkdir -p "$scratch/build" "$scratch/web"
printf 'deb' >"$scratch/build/projectile-lesson_1.0_amd64.deb"
printf '<!doctype html>' >"$scratch/web/projectile-lesson.html"
listing=$("$top/scripts/gather-dist" "$scratch/build" "$scratch/web" "$scratch/dist") || fail "gather-dist failed"

expected="guide.ru.md
projectile-lesson.html
projectile-lesson_1.0_amd64.deb"
for picture in "$top"/docs/screenshots/*.png "$top"/docs/screenshots/*.gif; do
    expected+=$'\n'"pictures/$(basename "$picture")"
done
expected=$(LC_ALL=C sort <<<"$expected")
[ "$(cut -f1 <<<"$listing")" = "$expected" ] || fail "the listing is not what dist/ should hold: $listing"
[ "$(cd "$scratch/dist" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)" = "$expected" ] ||
    fail "dist/ holds other files than it should"
grep -qx $'projectile-lesson_1.0_amd64.deb\t3' <<<"$listing" || fail "the listing lacks the package's size"
cmp -s "$scratch/dist/guide.ru.md" "$top/docs/guide.ru.md" || fail "the guide in dist/ is not the guide"
grep -q 'pictures/menu.png' <<<"$listing" || fail "the README's pictures are missing"

# Again into the same folder: a stale file goes.
touch "$scratch/dist/stale"
"$top/scripts/gather-dist" "$scratch/build" "$scratch/web" "$scratch/dist" >/dev/null || fail "second gather-dist failed"
[ -e "$scratch/dist/stale" ] && fail "a stale file stayed in dist/"

rm "$scratch/web/projectile-lesson.html"
said=$("$top/scripts/gather-dist" "$scratch/build" "$scratch/web" "$scratch/dist2" 2>&1) && fail "no page, yet gather-dist went on"
[ "$(wc -l <<<"$said")" = 1 ] || fail "not one line without a page: $said"
[ -e "$scratch/dist2" ] && fail "dist/ was made without a page"

[ "$failures" = 0 ] && echo "dist gathers what it should"
exit $((failures > 0))
