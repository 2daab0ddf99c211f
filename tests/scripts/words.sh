#!/bin/bash
# words.sh BUILD -- the programs' words outside the lesson: every text marked
# for translation has its Russian in po/ru.po (gettext's msgcmp), both
# programs' --help are Russian under a Russian locale and English otherwise,
# and every option their --help names stands in each of their manual pages,
# English and Russian.
set -u
build=$1
source=$(cd "$(dirname "$0")/../.." && pwd)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cd "$source"
mapfile -t sources < <(grep -rl --include='*.cpp' --include='*.hpp' 'tr("' backends classroom tools)
LC_ALL=C.UTF-8 xgettext --keyword=tr --from-code=UTF-8 --language=C++ --output="$work/words.pot" "${sources[@]}" ||
    fail "xgettext could not read the sources"
msgcmp po/ru.po "$work/words.pot" || fail "po/ru.po lacks texts marked for translation (above)"

for program in projectile-lesson projectile-replay; do
    [ -x "$build/$program" ] || continue
    ru=$(LANG=ru_RU.UTF-8 LC_ALL= LANGUAGE= "$build/$program" --help)
    en=$(LANG=C.UTF-8 LC_ALL= LANGUAGE= "$build/$program" --help)
    [[ $ru == вызов:* ]] || fail "$program --help is not Russian under LANG=ru_RU.UTF-8"
    [[ $en == usage:* ]] || fail "$program --help is not English under LANG=C.UTF-8"
    [[ $(LANGUAGE=ru LANG=en_GB.UTF-8 "$build/$program" --help) == вызов:* ]] ||
        fail "$program does not follow LANGUAGE=ru"
    section=$([ $program = projectile-lesson ] && echo 6 || echo 1)
    for page in docs/$program.$section docs/ru/$program.$section; do
        # A manual page writes the hyphens of an option as \-.
        text=$(sed 's/\\-/-/g' "$page")
        for option in $(grep -o -- '--[a-z][a-z-]*' <<<"$en" | sort -u); do
            grep -q -- "$option\b" <<<"$text" || fail "$page does not mention $option"
        done
    done
done
[ $failures -eq 0 ] && echo "the words: all well"
exit $((failures > 0))
