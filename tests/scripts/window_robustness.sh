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
xvfb_pid="" wm_pid="" lesson_pid="" report_pid=""
cleanup() {
    [ -n "$lesson_pid" ] && kill "$lesson_pid" 2>/dev/null
    [ -n "$report_pid" ] && kill "$report_pid" 2>/dev/null
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Starts the lesson (LOG COMMAND...) with its report of frames shown and of
# its rests (backends/shell/frame_report.hpp) kept in a file and followed on
# descriptor 6, as it comes; sets lesson_pid.
start_lesson() {
    local log=$1
    shift
    [ -n "$report_pid" ] && kill "$report_pid" 2>/dev/null
    : >"$work/report"
    PROJECTILE_LESSON_REPORT_FD=4 "$@" >"$log" 2>&1 4>>"$work/report" &
    lesson_pid=$!
    exec 6< <(exec tail -n +1 -f "$work/report")
    report_pid=$!
}

# Reads the report on until a line that begins with WORD (status 0), or for
# 30 s at the most (status 1).
report_until() {
    local line end=$((SECONDS + 30))
    while [ "$SECONDS" -lt "$end" ] && IFS= read -r -t "$((end - SECONDS))" -u 6 line; do
        [[ $line == "$1"* ]] && return 0
    done
    return 1
}

# Sets `window` to the lesson's window once it shows (empty if the lesson
# ended first, or after 30 s): its first frame, then the window manager's word.
wait_for_window() {
    window=""
    report_until shown || return
    local end=$((SECONDS + 10))
    while [ -z "$window" ] && [ "$SECONDS" -lt "$end" ] && kill -0 "$lesson_pid" 2>/dev/null; do
        window=$(xdotool search --onlyvisible --classname 'projectile-lesson' 2>/dev/null | head -n1)
        [ -n "$window" ] || report_until shown
    done
}

# The server writes its display's number, then the line's end, on a FIFO.
mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/displayfd" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display=""
read -r -t 30 display <"$work/displayfd"
[ -n "$display" ] || { echo "SKIP: Xvfb could not start: $(cat "$work/xvfb.log")"; exit 77; }
export DISPLAY=:$display SDL_AUDIODRIVER=dummy

# The window manager has taken charge of the screen once it runs its
# --startup command, which writes to a FIFO (a window mapped before then may
# never be managed).
mkfifo "$work/openbox-started"
openbox --sm-disable --startup "sh -c 'echo started > $work/openbox-started'" >"$work/openbox.log" 2>&1 &
wm_pid=$!
exec 7<>"$work/openbox-started"
read -r -t 30 -u 7 _ || { echo "SKIP: openbox did not start: $(cat "$work/openbox.log")"; exit 77; }
exec 7<&-

start_lesson "$work/lesson.log" "$lesson"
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
# Still the lesson's own: a key brings the menu, and it answers a stop signal
# as a closed window.
report_until settled && xdotool windowactivate --sync "$window" key space 2>/dev/null && report_until settled ||
    { kill -0 "$lesson_pid" 2>/dev/null || wait "$lesson_pid"; echo "FAIL: the lesson (status $?) did not come to rest on the menu after the storm: $(head -c 2000 "$work/lesson.log")"; exit 1; }
kill -TERM "$lesson_pid"
wait "$lesson_pid"
status=$?
lesson_pid=""
[ "$status" -eq 0 ] || { echo "FAIL: after $rounds rounds SIGTERM gave status $status: $(head -c 2000 "$work/lesson.log")"; exit 1; }

# The display stops answering (its server is stopped) while the lesson closes
# its window: the watchdog ends it by the signal, 10 s after it came.
start_lesson "$work/stuck.log" "$lesson"
report_until settled || { echo "FAIL: the lesson did not come to rest on the title: $(cat "$work/stuck.log")"; exit 1; }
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
start_lesson "$work/limited.log" bash -c 'ulimit -v 1000000 && SDL_RENDER_DRIVER=opengl exec "$0"' "$lesson"
report_until settled ||
    { wait "$lesson_pid"; echo "FAIL: no title at rest under a 1 GB limit (status $?): $(cat "$work/limited.log")"; lesson_pid=""; exit 1; }
kill -TERM "$lesson_pid"
wait "$lesson_pid"
status=$?
lesson_pid=""
[ "$status" -eq 0 ] || { echo "FAIL: under a 1 GB limit SIGTERM gave status $status: $(cat "$work/limited.log")"; exit 1; }
[ "$(grep -c . "$work/limited.log")" -eq 1 ] && grep -q "SDL_RENDER_DRIVER=opengl: the address-space limit of 976 MiB is below" "$work/limited.log" ||
    { echo "FAIL: under a 1 GB limit the lesson said: $(cat "$work/limited.log")"; exit 1; }

echo "ok: $rounds rounds of F11, unmap and map under openbox; a stuck lesson ended by SIGTERM; forced OpenGL under 1 GB drew in software"
