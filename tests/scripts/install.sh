#!/bin/bash
# install.sh BUILD_DIR -- installs the build into a fresh prefix and checks that
# the programs, the desktop entry, the icons and the man pages land where a
# desktop and man(1) look for them, and that they fit together.
set -u
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if ! cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1; then
    cat "$prefix.log"; rm -f "$prefix.log"
    echo "FAIL: cmake --install"; exit 1
fi
rm -f "$prefix.log"

# GNUInstallDirs: share/ for data and man pages; bin/ for the programs.
expected=(
    bin/projectile-replay
    share/applications/projectile-lesson.desktop
    share/man/man6/projectile-lesson.6
    share/man/man1/projectile-replay.1
    share/metainfo/org.example.projectile_lesson.metainfo.xml
    share/doc/projectile-lesson/copyright
    share/doc/projectile-lesson/guide.ru.md
    share/man/ru/man6/projectile-lesson.6
    share/man/ru/man1/projectile-replay.1
)
# The web page and the desktop entry's action that opens it, where the build
# was given the page (the package's build is).
page=$(sed -n 's/^PL_WEB_PAGE:FILEPATH=//p' "$build/CMakeCache.txt")
[ -n "$page" ] && expected+=(share/projectile-lesson/projectile-lesson.html)
# The window is built only where SDL2 was found.
[ -e "$build/projectile-lesson" ] && expected+=(bin/projectile-lesson)
for size in 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/projectile-lesson.png")
done
for file in "${expected[@]}"; do
    [ -f "$prefix/$file" ] || fail "$file is not installed"
done
for program in projectile-replay projectile-lesson; do
    [ -e "$prefix/bin/$program" ] && { [ -x "$prefix/bin/$program" ] || fail "bin/$program is not executable"; }
done

# Each icon: a PNG of its folder's size, 8-bit RGBA (the corners are transparent).
be32() { od -An -tu1 -j "$2" -N4 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }'; }
for size in 48 64 128 256; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/projectile-lesson.png"
    [ -f "$icon" ] || continue
    signature=$(od -An -tx1 -N8 "$icon" | tr -d ' \n')
    [ "$signature" = 89504e470d0a1a0a ] || { fail "${size}px icon is not a PNG"; continue; }
    width=$(be32 "$icon" 16) height=$(be32 "$icon" 20)
    [ "$width" = "$size" ] && [ "$height" = "$size" ] || fail "${size}px icon is ${width}x${height}"
    depth_type=$(od -An -tu1 -j 24 -N2 "$icon" | tr -s ' ' | sed 's/^ //')
    [ "$depth_type" = "8 6" ] || fail "${size}px icon is not 8-bit RGBA (bit depth, colour type: $depth_type)"
    # It reads on a dark panel and on a light one: laid on black it is bright
    # enough, laid on white dark enough (mean of all channels, 0 to 1; the
    # aeroplane alone, dark grey on nothing, gives 0.06 on black).
    if command -v convert >/dev/null; then
        on_black=$(convert "$icon" -background black -flatten -format '%[fx:mean]' info:)
        on_white=$(convert "$icon" -background white -flatten -format '%[fx:mean]' info:)
        awk -v b="$on_black" -v w="$on_white" 'BEGIN { exit !(b >= 0.25 && 1 - w >= 0.25) }' ||
            fail "${size}px icon fades into a panel: mean $on_black on black, $on_white on white"
    fi
done

# The desktop entry starts the installed program and names the installed icon.
entry="$prefix/share/applications/projectile-lesson.desktop"
if [ -f "$entry" ]; then
    grep -qx 'Exec=projectile-lesson' "$entry" || fail "the desktop entry does not start projectile-lesson"
    grep -qx 'Icon=projectile-lesson' "$entry" || fail "the desktop entry does not name the icon projectile-lesson"
    grep -qx 'Terminal=false' "$entry" || fail "the desktop entry asks for a terminal"
    grep -qx 'Exec=projectile-lesson --fullscreen' "$entry" && grep -qx 'Name\[ru\]=Во весь экран' "$entry" ||
        fail "the desktop entry has no action \"Во весь экран\" that starts the lesson in full screen"
    if [ -n "$page" ]; then
        grep -qx "Exec=xdg-open $prefix/share/projectile-lesson/projectile-lesson.html" "$entry" ||
            fail "the desktop entry has no action that opens the installed web page"
    else
        grep -q 'xdg-open\|@WEB_PAGE@' "$entry" && fail "the desktop entry opens a web page that is not installed"
    fi
    if command -v desktop-file-validate >/dev/null; then
        report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
        [ -z "$report" ] || echo "desktop-file-validate: $report"
    fi
fi

# The man pages render without a warning, the Russian ones in Russian.
if command -v man >/dev/null && command -v groff >/dev/null; then
    for manual in share/man/man6/projectile-lesson.6:'EXIT STATUS' share/man/man1/projectile-replay.1:'EXIT STATUS' \
                  share/man/ru/man6/projectile-lesson.6:'КОД ЗАВЕРШЕНИЯ' share/man/ru/man1/projectile-replay.1:'КОД ЗАВЕРШЕНИЯ'; do
        file=${manual%%:*} heading=${manual#*:}
        [ -f "$prefix/$file" ] || continue
        warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/$file" 2>&1 >/dev/null)
        [ -z "$warnings" ] || fail "$file: $warnings"
        LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$prefix/$file" 2>/dev/null | grep -q "$heading" ||
            fail "$file does not render"
    done
    # man -L ru finds the Russian page under the prefix.
    if [ -f "$prefix/share/man/ru/man6/projectile-lesson.6" ]; then
        LC_ALL=C.UTF-8 MANWIDTH=80 MANPATH="$prefix/share/man" man -L ru projectile-lesson 2>/dev/null | grep -q 'Клавиши учителя' ||
            fail "man -L ru projectile-lesson does not show the Russian page"
    fi
fi

[ "$failures" = 0 ] && echo "installed and checked in $prefix"
exit $((failures > 0))
