#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in a build folder of their own and
# runs each for a bounded time, all at once.
#
#   fuzz/run-fuzzers.sh [BUILD_DIR] [SECONDS]     (defaults: build-fuzz, 60)
#
# Each target starts from its seeds in fuzz/corpus/<name>/ and the inputs of
# past faults in fuzz/regressions/<name>/ (both only read); what it learns goes
# to BUILD_DIR/fuzz-corpus/<name>/. An input that crashes, hangs past the
# per-input limit or breaks a check is written to BUILD_DIR/fuzz-artifacts/
# and the script fails: copy the input into fuzz/regressions/<name>/, where
# tests/robustness/fuzz_regression_test.cpp replays it in every build.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-fuzz}
seconds=${2:-60}
cxx=${PL_FUZZ_CXX:-clang++}

if ! command -v "$cxx" >/dev/null 2>&1; then
    echo "run-fuzzers: $cxx not found (scripts/install-deps installs clang)" >&2
    exit 1
fi

mkdir -p "$build/fuzz-logs"
if ! { cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$cxx" \
           -DPL_FUZZ=ON -DPL_BENCH=OFF &&
       cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target music_fuzz drawing_fuzz program_fuzz \
           script_fuzz options_fuzz csv_fuzz address_fuzz stored_record_fuzz
     } >"$build/fuzz-logs/build.log" 2>&1; then
    echo "run-fuzzers: building the fuzz targets failed:" >&2
    tail -n 40 "$build/fuzz-logs/build.log" >&2
    exit 1
fi

# name, longest input, time limit of one input (s). A whole-program input is at
# most 40 keys: a few screens, well under a second even instrumented.
targets=(
    "music 4096 10"
    "drawing 2048 20"
    "program 128 30"
    "script 4096 10"
    "options 1024 10"
    "csv 64 10"
    "address 8192 10"
    "stored_record 8192 10"
)

mkdir -p "$build/fuzz-artifacts"
pids=()
for entry in "${targets[@]}"; do
    read -r name maxlen limit <<<"$entry"
    mkdir -p "$build/fuzz-corpus/$name"
    inputs=("$build/fuzz-corpus/$name" "fuzz/corpus/$name")
    [ -d "fuzz/regressions/$name" ] && inputs+=("fuzz/regressions/$name")
    # The outer timeout only guards against a fuzzer that stops answering.
    timeout --kill-after=30 $((seconds + 120)) \
        "$build/fuzz/${name}_fuzz" "${inputs[@]}" \
        -max_total_time="$seconds" -max_len="$maxlen" -timeout="$limit" -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$build/fuzz-artifacts/$name-" \
        >"$build/fuzz-logs/$name.log" 2>&1 &
    pids+=($!)
done

status=0
i=0
for entry in "${targets[@]}"; do
    read -r name _ _ <<<"$entry"
    if wait "${pids[$i]}"; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/fuzz-logs/$name.log")
        rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$build/fuzz-logs/$name.log")
        echo "run-fuzzers: ${name}_fuzz: ${runs:-?} inputs in ${seconds} s, ${rate:-?} exec/s, no fault"
    else
        status=1
        echo "run-fuzzers: ${name}_fuzz FAILED; the end of its log ($build/fuzz-logs/$name.log):" >&2
        tail -n 40 "$build/fuzz-logs/$name.log" >&2
        ls "$build/fuzz-artifacts" | sed "s|^|run-fuzzers: artifact $build/fuzz-artifacts/|" >&2
    fi
    i=$((i + 1))
done
exit $status
