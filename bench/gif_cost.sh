#!/usr/bin/env bash
# gif_cost.sh -- what --gif costs the replay tool against giflib's own encoding
# of the same frames (build/bench/gif_floor), measured in one run. Run by hand:
#
#   bench/gif_cost.sh BUILD [ROUNDS] [SCALE]
#
# The run is 100 tries (hits at 200 and misses at 165 m/s). Each round times
# the tool with and without --gif (processor time); the difference is the
# GIF's cost. Prints min/median/max of the cost and of the floor, and the
# ratio of the medians, with the load average at the start.
set -u
build=${1:?usage: gif_cost.sh BUILD [ROUNDS] [SCALE]}
rounds=${2:-5}
scale=${3:-1}
replay=$build/projectile-replay
floor=$build/bench/gif_floor
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
keys=space
for _ in $(seq 50); do keys="$keys down enter 2 0 0 enter esc down enter 1 6 5 enter esc"; done

cpu_ms() {  # COMMAND...: processor time of the command in ms
    /usr/bin/time -o "$work/time" -f '%U %S' "$@" >/dev/null 2>&1
    awk '{ printf "%.0f", ($1 + $2) * 1000 }' "$work/time"
}
stats() { sort -n | awk '{ v[NR] = $1 } END { printf "%s %s %s", v[1], v[int((NR + 1) / 2)], v[NR] }'; }

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
"$replay" --keys "$keys" --gif "$work/run.gif" --scale "$scale" >/dev/null || exit 1
echo "GIF: $(stat -c %s "$work/run.gif") bytes, scale $scale"
costs=() floors=()
for _ in $(seq "$rounds"); do
    with=$(cpu_ms "$replay" --keys "$keys" --gif "$work/round.gif" --scale "$scale")
    without=$(cpu_ms "$replay" --keys "$keys")
    costs+=($((with - without)))
    floors+=("$("$floor" "$work/run.gif" 1 2>/dev/null | head -n1)")
done
read -r c1 c2 c3 < <(printf '%s\n' "${costs[@]}" | stats)
read -r f1 f2 f3 < <(printf '%s\n' "${floors[@]}" | stats)
echo "--gif cost (ms, min/median/max):   $c1 $c2 $c3"
echo "giflib floor (ms, min/median/max): $f1 $f2 $f3"
awk -v c="$c2" -v f="$f2" 'BEGIN { printf "ratio of medians: %.2fx giflib\n", c / f }'
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
