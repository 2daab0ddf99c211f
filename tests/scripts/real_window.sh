#!/usr/bin/env bash
# The lesson in a real window under Xvfb: keys typed with xdotool, the window
# captured, scaled back to 640x480 and compared pixel for pixel with what
# projectile-replay draws for the same keys. Skips (77) only where Xvfb cannot start.
set -u
build=${1:?usage: real_window.sh BUILD_DIR}
lesson=$build/projectile-lesson
replay=$build/projectile-replay
for tool in Xvfb xdotool import convert compare; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ -x "$lesson" ] || { echo "SKIP: $lesson was not built"; exit 77; }

work=$(mktemp -d)
display=""
xvfb_pid=""
lesson_pid=""
cleanup() {
    [ -n "$lesson_pid" ] && kill "$lesson_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A free display number: Xvfb reports the one it took.
exec 3>"$work/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do
    display=$(head -n1 "$work/displayfd" 2>/dev/null)
    [ -n "$display" ] && break
    sleep 0.1
done
[ -n "$display" ] || { echo "SKIP: Xvfb could not start: $(cat "$work/xvfb.log")"; exit 77; }
export DISPLAY=:$display
export SDL_AUDIODRIVER=dummy

failures=0

# Runs the lesson, types the keys (with a pause after each so every screen has
# drawn before the next key, as a person would), and waits until the window
# shows the page projectile-replay draws for the same keys. The lesson's
# options, if any, go to both; with a variant the window's title must name it,
# and the corner its badge covers is left out of the comparison.
check() {
    local name=$1 keys=$2 expected=$work/$1.expected.png
    local -a options=()
    [ $# -ge 3 ] && read -r -a options <<<"$3"
    "$replay" "${options[@]}" --keys "$keys" --png "$expected" >/dev/null || { echo "FAIL $name: replay failed"; failures=$((failures + 1)); return; }
    local variant="" i
    for ((i = 0; i + 1 < ${#options[@]}; i++)); do [ "${options[i]}" = --variant ] && variant=${options[i + 1]}; done
    "$lesson" "${options[@]}" >"$work/$name.log" 2>&1 &
    lesson_pid=$!
    local window=""
    # A loaded machine may take a while to start the program and map its window.
    for _ in $(seq 300); do
        window=$(xdotool search --onlyvisible --classname 'projectile-lesson' 2>>"$work/xdotool.log" | head -n1)
        [ -n "$window" ] && break
        kill -0 "$lesson_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$window" ]; then
        local status="still running"
        if ! kill -0 "$lesson_pid" 2>/dev/null; then wait "$lesson_pid"; status="ended with status $?"; fi
        echo "FAIL $name: no window appeared (the program $status): $(cat "$work/$name.log"); xdotool: $(tail -n3 "$work/xdotool.log")"
        failures=$((failures + 1))
        kill "$lesson_pid" 2>/dev/null; wait "$lesson_pid" 2>/dev/null; lesson_pid=""
        return
    fi
    if [ -n "$variant" ]; then
        local title
        title=$(xdotool getwindowname "$window" 2>/dev/null)
        if [ "$title" != "Полёт снаряда — вариант $variant" ]; then
            echo "FAIL $name: the window's title is '$title'"
            failures=$((failures + 1))
        fi
        convert "$expected" -fill black -draw "rectangle 520,0 639,39" "$expected"
    fi
    xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    sleep 0.5
    local key
    for key in $keys; do
        case $key in
            space) key=space ;; enter) key=Return ;; esc) key=Escape ;;
            up) key=Up ;; down) key=Down ;; .) key=period ;;
        esac
        xdotool key "$key"
        sleep 0.4
    done
    local same=no shot=$work/$name.window.png back=$work/$name.scaled.png
    for _ in $(seq 60); do
        if import -window "$window" "$shot" 2>/dev/null; then
            local w h
            w=$(identify -format '%w' "$shot"); h=$(identify -format '%h' "$shot")
            # The page fills the window at a whole factor, centred on black.
            local factor=$(( w / 640 < h / 480 ? w / 640 : h / 480 ))
            [ "$factor" -ge 1 ] || factor=1
            local ox=$(( (w - 640 * factor) / 2 )) oy=$(( (h - 480 * factor) / 2 ))
            convert "$shot" -crop "$((640 * factor))x$((480 * factor))+$ox+$oy" +repage -sample 640x480! "$back"
            [ -n "$variant" ] && convert "$back" -fill black -draw "rectangle 520,0 639,39" "$back"
            local differ
            differ=$(compare -metric AE "$back" "$expected" null: 2>&1)
            if [ "$differ" = "0" ]; then same=yes; break; fi
        fi
        sleep 0.5
    done
    if [ "$same" = yes ]; then
        echo "ok   $name: the window shows the replay's page pixel for pixel (${w}x${h}, factor $factor)"
    else
        echo "FAIL $name: the window differs from the replay in $differ pixels"
        cp "$back" "/tmp/real_window.$name.png" 2>/dev/null && echo "     window picture kept in /tmp/real_window.$name.png"
        failures=$((failures + 1))
    fi
    kill "$lesson_pid" 2>/dev/null
    wait "$lesson_pid" 2>/dev/null
    lesson_pid=""
}

check menu "space"
check demonstration "space down down down enter"
check user_try_200 "space down enter 2 0 0 enter"
check variant_7_neutral "space enter" "--variant 7 --story neutral --model corrected"
check variant_7_hit "space down enter 2 1 0 enter" "--variant 7"

[ "$failures" -eq 0 ] && echo "all real-window pages match" || exit 1
