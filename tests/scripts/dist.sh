#!/bin/bash
# dist.sh BUILD_DIR -- scripts/gather-dist, which `make dist` runs after the
# package is built: from stand-ins for the package and the page, dist/ holds
# exactly the package, the page, the guide and the README's pictures, and the
# listing names each with its size; without a package or a page it stops with
# one line and makes nothing. It writes only into a folder that is new, empty
# or an earlier dist, and refuses a source with changes not committed unless
# ALLOW_DIRTY=1 (which the cases here give, as they run in any checkout).
set -u
top=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

export ALLOW_DIRTY=1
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
[ "$(cd "$scratch/dist" && find . -type f ! -name .gathered-dist | sed 's|^\./||' | LC_ALL=C sort)" = "$expected" ] ||
    fail "dist/ holds other files than it should"
grep -qx $'projectile-lesson_1.0_amd64.deb\t3' <<<"$listing" || fail "the listing lacks the package's size"
cmp -s "$scratch/dist/guide.ru.md" "$top/docs/guide.ru.md" || fail "the guide in dist/ is not the guide"
grep -q 'pictures/menu.png' <<<"$listing" || fail "the README's pictures are missing"

# Again into the same folder: a stale file goes.
touch "$scratch/dist/stale"
"$top/scripts/gather-dist" "$scratch/build" "$scratch/web" "$scratch/dist" >/dev/null || fail "second gather-dist failed"
[ -e "$scratch/dist/stale" ] && fail "a stale file stayed in dist/"

# A folder that holds anything else is left as it was, with one line.
mkdir -p "$scratch/theirs"
printf 'kept' >"$scratch/theirs/thesis.odt"
said=$("$top/scripts/gather-dist" "$scratch/build" "$scratch/web" "$scratch/theirs" 2>&1) && fail "gather-dist wrote into a folder of other files"
[ "$(wc -l <<<"$said")" = 1 ] || fail "not one line for a folder of other files: $said"
[ "$(ls -A "$scratch/theirs")" = thesis.odt ] && [ "$(cat "$scratch/theirs/thesis.odt")" = kept ] ||
    fail "the folder of other files was changed"
# An empty folder is filled.
mkdir -p "$scratch/empty"
"$top/scripts/gather-dist" "$scratch/build" "$scratch/web" "$scratch/empty" >/dev/null || fail "gather-dist refused an empty folder"
[ -f "$scratch/empty/guide.ru.md" ] || fail "the empty folder was not filled"

# A source with changes not committed: refused before anything is made, and
# gathered when ALLOW_DIRTY=1 says so.
source=$scratch/source
mkdir -p "$source/scripts" "$source/docs/screenshots"
cp "$top/scripts/gather-dist" "$source/scripts/"
cp "$top/docs/guide.ru.md" "$source/docs/"
cp "$top"/docs/screenshots/menu.png "$top"/docs/screenshots/*.gif "$source/docs/screenshots/"
git -C "$source" init -q && git -C "$source" add . &&
    git -C "$source" -c user.name=t -c user.email=t@t commit -qm source || fail "cannot make a scratch repository"
ALLOW_DIRTY= "$source/scripts/gather-dist" --check "$scratch/build" "$scratch/web" "$scratch/clean" || fail "a clean source was refused"
[ -e "$scratch/clean" ] && fail "--check made the folder"
printf 'changed\n' >>"$source/docs/guide.ru.md"
said=$(ALLOW_DIRTY= "$source/scripts/gather-dist" "$scratch/build" "$scratch/web" "$scratch/dirty" 2>&1) &&
    fail "a source with changes not committed was gathered"
grep -q 'docs/guide.ru.md' <<<"$said" || fail "the refusal does not name the change: $said"
[ -e "$scratch/dirty" ] && fail "dist/ was made from a source with changes not committed"
"$source/scripts/gather-dist" "$scratch/build" "$scratch/web" "$scratch/dirty" >/dev/null || fail "ALLOW_DIRTY=1 did not gather"

rm "$scratch/web/projectile-lesson.html"
said=$("$top/scripts/gather-dist" "$scratch/build" "$scratch/web" "$scratch/dist2" 2>&1) && fail "no page, yet gather-dist went on"
[ "$(wc -l <<<"$said")" = 1 ] || fail "not one line without a page: $said"
[ -e "$scratch/dist2" ] && fail "dist/ was made without a page"

[ "$failures" = 0 ] && echo "dist gathers what it should"
exit $((failures > 0))
