#!/usr/bin/env bash
# The window under a window manager (openbox on Xvfb): rounds of F11, withdraw
# and map again, as fast as xdotool sends them. The window manager's frame
# comes and goes under the lesson's feet; an X error about it must not end the
# lesson. ROUNDS sets the number of rounds (200 here; the note's storm ran
# 2,000). Then a display that stops answering: a stop signal still ends the
# lesson within its grace time, by that signal. Skips (77) only where Xvfb or
# openbox cannot start. Last, OpenGL asked for by name under an address-space
# limit too small for it: one line, and the window draws in software.
set -u
build=${1:?usage: window_robustness.sh BUILD_DIR}
rounds=${ROUNDS:-200}
lesson=${LESSON:-$build/projectile-lesson}
for tool in Xvfb openbox xdotool; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ -x "$lesson" ] || { echo "SKIP: $lesson was not built"; exit 77; }

work=$(mktemp -d)
xvfb_pid="" wm_pid="" lesson_pid=""
cleanup() {
    [ -n "$lesson_pid" ] && kill "$lesson_pid" 2>/dev/null
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Sets `window` to the lesson's window once it shows (empty if the lesson
# ended first, or after 30 s).
wait_for_window() {
    window=""
    for _ in $(seq 300); do
        window=$(xdotool search --onlyvisible --classname 'projectile-lesson' 2>/dev/null | head -n1)
        [ -n "$window" ] && break
        kill -0 "$lesson_pid" 2>/dev/null || break
        sleep 0.1
    done
}

exec 3>"$work/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display=""
for _ in $(seq 50); do
    display=$(head -n1 "$work/displayfd" 2>/dev/null)
    [ -n "$display" ] && break
    sleep 0.1
done
[ -n "$display" ] || { echo "SKIP: Xvfb could not start: $(cat "$work/xvfb.log")"; exit 77; }
export DISPLAY=:$display SDL_AUDIODRIVER=dummy

openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
# The window manager runs once the root window names its check window.
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
    { echo "SKIP: openbox did not start: $(cat "$work/openbox.log")"; exit 77; }

"$lesson" >"$work/lesson.log" 2>&1 &
lesson_pid=$!
wait_for_window
[ -n "$window" ] || { echo "FAIL: no window appeared: $(cat "$work/lesson.log")"; exit 1; }

for round in $(seq "$rounds"); do
    xdotool windowactivate "$window" key F11 2>/dev/null
    xdotool windowunmap "$window" 2>/dev/null
    xdotool windowmap "$window" 2>/dev/null
    if ! kill -0 "$lesson_pid" 2>/dev/null; then
        wait "$lesson_pid"
        echo "FAIL: the lesson ended with status $? after $round of $rounds rounds: $(head -c 2000 "$work/lesson.log")"
        lesson_pid=""
        exit 1
    fi
done
# Still the lesson's own: it answers a stop signal as a closed window.
sleep 0.5
kill -0 "$lesson_pid" 2>/dev/null || { wait "$lesson_pid"; echo "FAIL: the lesson ended (status $?) after the storm: $(head -c 2000 "$work/lesson.log")"; lesson_pid=""; exit 1; }
kill -TERM "$lesson_pid"
wait "$lesson_pid"
status=$?
lesson_pid=""
[ "$status" -eq 0 ] || { echo "FAIL: after $rounds rounds SIGTERM gave status $status: $(head -c 2000 "$work/lesson.log")"; exit 1; }

# The display stops answering (its server is stopped) while the lesson closes
# its window: the watchdog ends it by the signal, 10 s after it came.
"$lesson" >"$work/stuck.log" 2>&1 &
lesson_pid=$!
for _ in $(seq 300); do
    xdotool search --onlyvisible --classname 'projectile-lesson' >/dev/null 2>&1 && break
    sleep 0.1
done
sleep 0.5
kill -STOP "$xvfb_pid"
kill -TERM "$lesson_pid"
for _ in $(seq 300); do
    kill -0 "$lesson_pid" 2>/dev/null || break
    sleep 0.1
done
kill -CONT "$xvfb_pid"
if kill -0 "$lesson_pid" 2>/dev/null; then
    echo "FAIL: the lesson outlived SIGTERM by 30 s with its display stopped"
    exit 1
fi
wait "$lesson_pid"
status=$?
lesson_pid=""
# 143: ended by SIGTERM; 0: it closed before the display was stopped.
[ "$status" -eq 143 ] || [ "$status" -eq 0 ] || { echo "FAIL: a stuck lesson gave status $status: $(cat "$work/stuck.log")"; exit 1; }
[ "$status" -eq 0 ] || grep -q "still busy 10 s after the stop signal" "$work/stuck.log" ||
    { echo "FAIL: no line said why: $(cat "$work/stuck.log")"; exit 1; }
# AddressSanitizer reserves terabytes of address space: no limit can hold it.
if grep -q __asan_init "$lesson"; then
    echo "ok: $rounds rounds of F11, unmap and map under openbox; a stuck lesson ended by SIGTERM (no limit under the sanitizer)"
    exit 0
fi
(
    ulimit -v 1000000
    SDL_RENDER_DRIVER=opengl exec "$lesson" >"$work/limited.log" 2>&1
) &
lesson_pid=$!
wait_for_window
[ -n "$window" ] || { wait "$lesson_pid"; echo "FAIL: no window under a 1 GB limit (status $?): $(cat "$work/limited.log")"; lesson_pid=""; exit 1; }
sleep 1
kill -TERM "$lesson_pid"
wait "$lesson_pid"
status=$?
lesson_pid=""
[ "$status" -eq 0 ] || { echo "FAIL: under a 1 GB limit SIGTERM gave status $status: $(cat "$work/limited.log")"; exit 1; }
[ "$(grep -c . "$work/limited.log")" -eq 1 ] && grep -q "SDL_RENDER_DRIVER=opengl: the address-space limit of 976 MiB is below" "$work/limited.log" ||
    { echo "FAIL: under a 1 GB limit the lesson said: $(cat "$work/limited.log")"; exit 1; }

echo "ok: $rounds rounds of F11, unmap and map under openbox; a stuck lesson ended by SIGTERM; forced OpenGL under 1 GB drew in software"
