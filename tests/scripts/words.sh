#!/bin/bash
# words.sh BUILD -- the programs' words outside the lesson: every text marked
# for translation has its Russian in po/ru.po (gettext's msgcmp), both
# programs' --help are Russian under a Russian locale and English otherwise,
# every option their --help names stands in each of their manual pages,
# English and Russian, and a few of their failures read in Russian.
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
    [[ $(LANGUAGE=ru LC_ALL= LANG=en_GB.UTF-8 "$build/$program" --help) == вызов:* ]] ||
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
# A few failures through the real programs, each a line of standard error:
# Russian under a Russian locale (the system's own reason among them), the
# English as written under C. The lesson fails on its log before any window.
mkdir -p "$work/config/projectile-lesson"
printf 'shout\nlab = maybe\n' >"$work/config/projectile-lesson/settings.conf"
settings=$work/config/projectile-lesson/settings.conf
says() {  # LOCALE LINE PROGRAM ARGUMENT...
    local locale=$1 line=$2
    shift 2
    [ -x "$build/$1" ] || return 0
    local program=$1
    shift
    local err
    err=$(LC_ALL= LANGUAGE= LANG=$locale XDG_CONFIG_HOME="$work/config" "$build/$program" "$@" 2>&1 >/dev/null)
    grep -qFx -- "$program: $line" <<<"$err" || fail "$program $* under $locale: '$line' not in: $err"
}
for locale in ru_RU.UTF-8 C.UTF-8; do
    ru() { [ $locale = ru_RU.UTF-8 ]; }
    says $locale "$(ru && echo "не удаётся записать $work/missing/x.png: папки $work/missing нет" ||
        echo "cannot write $work/missing/x.png: the folder $work/missing does not exist")" \
        projectile-replay --keys "" --png "$work/missing/x.png"
    says $locale "$(ru && echo "не удаётся прочитать $work/absent: нет такого файла или папки (см. --help)" ||
        echo "cannot read $work/absent: No such file or directory (see --help)")" \
        projectile-replay --keys-file "$work/absent"
    says $locale "$(ru && echo "неизвестная клавиша «bogus» (см. --help)" || echo "unknown key 'bogus' (see --help)")" \
        projectile-replay --keys "Enter bogus"
    says $locale "$(ru && echo "не удаётся открыть журнал $work/missing/x.csv: нет такого файла или папки" ||
        echo "cannot open the log $work/missing/x.csv: No such file or directory")" \
        projectile-lesson --log "$work/missing/x.csv"
    says $locale "$(ru && echo "$work не может быть журналом: это папка" || echo "cannot use the log $work: it is a folder")" \
        projectile-lesson --log "$work"
    says $locale "$(ru && echo "$settings, строка 1: это не настройка вида имя = значение (пропущено)" ||
        echo "$settings, line 1: not a setting: name = value (left out)")" \
        projectile-lesson --log "$work"
    says $locale "$(ru && echo "$settings, строка 2: lab: нужно yes или no, а не «maybe» (пропущено)" ||
        echo "$settings, line 2: lab takes yes or no, not 'maybe' (left out)")" \
        projectile-lesson --log "$work"
done

[ $failures -eq 0 ] && echo "the words: all well"
exit $((failures > 0))
