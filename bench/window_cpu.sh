#!/usr/bin/env bash
# window_cpu.sh -- what the window costs: processor time of the lesson (and of
# the X server that shows it) while it waits on the title picture, during the
# demonstration's flight and explosion, during the full statement's trace, and
# during the flight with the window unmapped (minimised), on a private Xvfb
# screen, with peak memory. Run by hand:
#
#   bench/window_cpu.sh LESSON [SCREEN] [window|full] [FLOOR]
#
# SCREEN is WIDTHxHEIGHT (1920x1080 by default); "full" presses F11 once the
# window is up. With FLOOR (build/bench/present_floor) the bare-present floor
# runs the same phases on the same screen right after, so each phase's cost
# can be read as a ratio to SDL's own. Environment variables (SDL_RENDER_DRIVER,
# SDL_FRAMEBUFFER_ACCELERATION, ...) pass through to the programs. Figures are
# milliseconds of processor time per second of wall time (10 = 1 % of a core).
set -u
lesson=${1:?usage: window_cpu.sh LESSON [SCREEN] [window|full] [FLOOR]}
screen=${2:-1920x1080}
mode=${3:-window}
floor=${4:-}
hz=$(getconf CLK_TCK)

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

exec 3>"$work/displayfd"
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display=""
for _ in $(seq 100); do
    display=$(head -n1 "$work/displayfd" 2>/dev/null)
    [ -n "$display" ] && break
    sleep 0.1
done
[ -n "$display" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=:$display
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
now() { date +%s.%N; }
# ms of processor time per s of wall time between two samples "ticks wall".
rate() { awk -v t0="$1" -v w0="$2" -v t1="$3" -v w1="$4" -v hz="$hz" \
    'BEGIN { printf "%6.1f", (t1 - t0) * 1000 / hz / (w1 - w0) }'; }

start() {  # PROGRAM [ARGS...]: starts it and waits for its window
    "$@" >"$work/app.log" 2>&1 &
    app_pid=$!
    window=""
    for _ in $(seq 300); do
        window=$(xdotool search --onlyvisible --classname "$(basename "$1")" 2>/dev/null | head -n1)
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { echo "no window: $(cat "$work/app.log")"; exit 1; }
    xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    if [ "$mode" = full ]; then xdotool key F11; fi
    sleep 1
}

# One phase: SECONDS after the moment the keys were typed, measured from OFFSET.
measure() {  # NAME OFFSET LENGTH: prints "NAME lesson xserver"
    local name=$1 offset=$2 length=$3
    sleep "$offset"
    local a0 x0 w0 a1 x1 w1
    a0=$(ticks "$app_pid"); x0=$(ticks "$xvfb_pid"); w0=$(now)
    sleep "$length"
    a1=$(ticks "$app_pid"); x1=$(ticks "$xvfb_pid"); w1=$(now)
    printf '%-10s %s %s\n' "$name" "$(rate "$a0" "$w0" "$a1" "$w1")" "$(rate "$x0" "$w0" "$x1" "$w1")"
}

stop() {
    peak=$(awk '/VmHWM/ {print $2}' "/proc/$app_pid/status")
    kill "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null
    app_pid=""
}

run_lesson() {  # the lesson's phases
    start "$lesson"
    measure idle 1 4
    xdotool key space; sleep 0.5
    xdotool key Down Down Down Return
    measure flight 0.4 3.2
    measure explosion 0.3 1.2
    sleep 1
    stop
    local p1=$peak
    start "$lesson"
    xdotool key space; sleep 0.5
    xdotool key Return
    measure trace 0.4 2.6
    stop
    local p2=$peak
    # The flight again with the window unmapped, as a desktop unmaps a
    # minimised window: nothing is shown, the lesson goes on.
    start "$lesson"
    xdotool key space; sleep 0.5
    xdotool key Down Down Down Return
    xdotool windowunmap "$window"
    measure hidden 0.4 3.2
    stop
    echo "peak memory: $(( (p1 > p2 ? p1 : p2) / 1024 )) MB"
}

run_floor() {  # the same phases of the floor program, which replays them
    local phase
    for phase in flight explosion trace; do
        start "$floor" --phase "$phase"
        measure "$phase" 0.4 1.6
        stop
    done
    echo "peak memory: $(( peak / 1024 )) MB"
}

echo "screen $screen, $mode; ms of CPU per s: lesson, X server"
echo "-- lesson"
run_lesson
if [ -n "$floor" ]; then
    echo "-- bare-present floor"
    run_floor
fi
