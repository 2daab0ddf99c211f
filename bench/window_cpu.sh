#!/usr/bin/env bash
# window_cpu.sh -- what the window costs: processor time of the lesson (and of
# the X server that shows it) while it waits on the title picture, during the
# demonstration's flight and explosion, during the full statement's trace, and
# during the flight with the window unmapped (minimised), on a private Xvfb
# screen, with peak memory. Run by hand:
#
#   bench/window_cpu.sh LESSON [SCREEN] [window|full] [FLOOR] [BARE]
#
# SCREEN is WIDTHxHEIGHT (1920x1080 by default); "full" presses F11 once the
# window is up. With FLOOR (build/bench/present_floor) its two floors run the
# same phases on the same screen right after: the plain way (the whole page
# through a texture, a copy onto black, present) and the least-work way (only
# the changed rows, scaled straight into the window's memory and sent alone);
# each phase's cost (lesson plus X server) then reads as a ratio to both.
# With BARE (build/bench/bare_window, a bare SDL window in C), the lesson's
# peak memory and its steady memory on the still title read as ratios to its.
# Environment variables (SDL_RENDER_DRIVER, SDL_FRAMEBUFFER_ACCELERATION, ...)
# pass through to the programs. Figures are milliseconds of processor time per
# second of wall time (10 = 1 % of a core); the lesson's figure includes the
# thread SDL plays its sound on, shown apart, which the floors do not have.
# Beside them, each thread's wake-ups per second (its context switches), the
# lesson's and the X server's.
set -u
lesson=${1:?usage: window_cpu.sh LESSON [SCREEN] [window|full] [FLOOR] [BARE]}
screen=${2:-1920x1080}
mode=${3:-window}
floor=${4:-}
bare=${5:-}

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

# Processor time so far, in ns, of all of a process's threads: the scheduler's
# own count (schedstat), far finer than the clock ticks of /proc/PID/stat.
ticks() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ n += $1 } END { printf "%d", n }'; }
# The same of the threads SDL plays the sound on (the floors have none).
sound_ticks() {
    local t n=0
    for t in /proc/"$1"/task/*; do
        case $(cat "$t/comm" 2>/dev/null) in SDLAudio*) n=$((n + $(cut -d' ' -f1 "$t/schedstat"))) ;; esac
    done
    echo "$n"
}
# Wake-ups so far of each thread of a process, "NAME COUNT" a line: the times
# it was switched to (voluntary and nonvoluntary context switches); threads of
# one name are summed, the main thread is "main".
wakes() {
    local t name
    for t in /proc/"$1"/task/*; do
        name=$(cat "$t/comm" 2>/dev/null) || continue
        [ "${t##*/}" = "$1" ] && name=main
        awk -v n="$name" '/^(non)?voluntary_ctxt_switches/ { c += $2 } END { print n, c }' "$t/status" 2>/dev/null
    done | awk '{ c[$1] += $2 } END { for (n in c) print n, c[n] }' | sort
}
# Wake-ups per second of each thread between two samples of wakes().
wake_rates() {  # BEFORE AFTER SECONDS
    awk -v s="$3" 'NR == FNR { b[$1] = $2; next } { printf " %s %.1f", $1, ($2 - b[$1]) / s }' "$1" "$2"
}
now() { date +%s.%N; }
# ms of processor time per s of wall time between two samples "ns wall".
rate() { awk -v t0="$1" -v w0="$2" -v t1="$3" -v w1="$4" \
    'BEGIN { printf "%6.1f", (t1 - t0) / 1e6 / (w1 - w0) }'; }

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
declare -A total sound
measure() {  # NAME OFFSET LENGTH [KEY]: prints "NAME lesson xserver (sound thread)", keeps lesson + X as total[KEY]
    local name=$1 offset=$2 length=$3 key=${4:-$1}
    sleep "$offset"
    local a0 x0 s0 w0 a1 x1 s1 w1
    wakes "$app_pid" >"$work/wakes0"; wakes "$xvfb_pid" >"$work/xwakes0"
    a0=$(ticks "$app_pid"); x0=$(ticks "$xvfb_pid"); s0=$(sound_ticks "$app_pid"); w0=$(now)
    sleep "$length"
    a1=$(ticks "$app_pid"); x1=$(ticks "$xvfb_pid"); s1=$(sound_ticks "$app_pid"); w1=$(now)
    wakes "$app_pid" >"$work/wakes1"; wakes "$xvfb_pid" >"$work/xwakes1"
    local seconds
    seconds=$(awk -v a="$w0" -v b="$w1" 'BEGIN { print b - a }')
    local app xs audio
    app=$(rate "$a0" "$w0" "$a1" "$w1"); xs=$(rate "$x0" "$w0" "$x1" "$w1"); audio=$(rate "$s0" "$w0" "$s1" "$w1")
    total[$key]=$(awk -v a="$app" -v b="$xs" 'BEGIN { printf "%.1f", a + b }')
    sound[$key]=$audio
    printf '%-10s %s %s  (sound thread %s)  wake-ups/s:%s | X server:%s\n' "$name" "$app" "$xs" "$audio" \
        "$(wake_rates "$work/wakes0" "$work/wakes1" "$seconds")" "$(wake_rates "$work/xwakes0" "$work/xwakes1" "$seconds")"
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
    resident=$(awk '/VmRSS/ {print $2}' "/proc/$app_pid/status")
    xdotool key space; sleep 0.5
    xdotool key Down Down Down Return
    measure flight 0.4 3.2
    measure explosion 0.3 1.2
    # The victory tune, while the lesson waits for a key.
    measure tune 0.6 3.0
    stop
    local p1=$peak
    start "$lesson"
    xdotool key space; sleep 0.5
    xdotool key Return
    measure trace 0.4 2.6
    stop
    local p2=$peak
    lesson_peak=$(( p1 > p2 ? p1 : p2 ))
    # The flight again with the window unmapped, as a desktop unmaps a
    # minimised window: nothing is shown, the lesson goes on.
    start "$lesson"
    xdotool key space; sleep 0.5
    xdotool key Down Down Down Return
    xdotool windowunmap "$window"
    measure hidden 0.4 3.2
    stop
    echo "peak memory: $lesson_peak kB, on the still title $resident kB"
}

run_floor() {  # WAY: the same phases of the floor program, which replays them
    local phase way=$1 highest=0
    for phase in flight explosion trace; do
        start "$floor" --phase "$phase" --way "$way"
        measure "$phase" 0.4 3.0 "$way-$phase"
        stop
        [ "$peak" -gt "$highest" ] && highest=$peak
    done
    echo "peak memory: $highest kB"
}

echo "screen $screen, $mode; ms of CPU per s: lesson, X server; load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "-- lesson"
run_lesson
if [ -n "$floor" ]; then
    echo "-- plain floor"
    run_floor plain
    echo "-- least-work floor"
    run_floor rows
    echo "-- a bare window of the same size (opened, painted black once, waiting for events): the idle floor"
    start "$floor" --phase flight --way bare
    measure idle 1 4 bare-idle
    stop
    echo "peak memory: $peak kB"
    if [ -n "$bare" ]; then
        lesson_resident=$resident
        echo "-- a bare SDL window in C of the same size (painted black once, waiting for events): the memory floor"
        start "$bare"
        measure idle 1 4 c-idle
        resident=$(awk '/VmRSS/ {print $2}' "/proc/$app_pid/status")
        stop
        echo "peak memory: $peak kB, waiting $resident kB"
        awk -v lp="$lesson_peak" -v ls="$lesson_resident" -v bp="$peak" -v bs="$resident" \
            'BEGIN { printf "memory against it: peak %.2fx, still title %.2fx\n", lp / bp, ls / bs }'
    fi
    echo "-- lesson + X server against the floors"
    for phase in flight explosion trace; do
        awk -v n="$phase" -v l="${total[$phase]}" -v s="${sound[$phase]}" -v p="${total[plain-$phase]}" \
            -v r="${total[rows-$phase]}" \
            'BEGIN { printf "%-10s %.2fx plain, %.2fx least-work (without the sound thread %.2fx)\n", n, l / p, l / r, (l - s) / r }'
    done
fi
