#!/usr/bin/env python3
"""window_rounds.py -- bench/window_cpu.sh over several rounds and screens, as
min / median / max: the lesson (with the X server) against the least-work
floor in the same round, each thread's wake-ups per second in each phase, the
memory against the bare C window, and the load average at each round's start.

    bench/window_rounds.py BUILD [--rounds 5] [--keep DIR] [--summarise DIR]

BUILD is the build folder (its projectile-lesson, bench/present_floor and
bench/bare_window run). Each round runs the three screens one after another
(640x480 in a window, 1920x1080 in a window of 1280x960, 1920x1080 full
screen), so a round's lesson and floors see the same load. --keep writes each
round's report into DIR; --summarise reads such a DIR instead of running.
"""
import argparse
import pathlib
import re
import statistics
import subprocess
import sys

SCREENS = [("640x480", "window"), ("1920x1080", "window"), ("1920x1080", "full")]
PHASES = ["idle", "flight", "explosion", "tune", "trace", "hidden"]
RATIOED = ["flight", "explosion", "trace"]


def parse(text):
    """One report of window_cpu.sh: per section, its phases' figures."""
    out = {"lesson": {}, "rows": {}, "ratio": {}, "memory": {}, "load": None}
    section = None
    for line in text.splitlines():
        if line.startswith("screen "):
            m = re.search(r"load average ([\d.]+)", line)
            out["load"] = float(m.group(1)) if m else None
        elif line.startswith("-- lesson +"):
            section = "ratio"
        elif line.startswith("-- lesson"):
            section = "lesson"
        elif line.startswith("-- least-work"):
            section = "rows"
        elif line.startswith("-- "):
            section = "other"
        m = re.match(r"(\w+)\s+([\d.]+)\s+([\d.]+)\s+\(sound thread\s+([\d.]+)\)\s+wake-ups/s:(.*)\| X server:(.*)", line)
        if m and section in ("lesson", "rows"):
            wakes = dict((n, float(v)) for n, v in re.findall(r"(\S+) ([\d.]+)", m.group(5)))
            xwakes = float(re.findall(r"([\d.]+)", m.group(6))[0])
            out[section][m.group(1)] = {"cpu": float(m.group(2)) + float(m.group(3)), "wakes": wakes, "x": xwakes}
        m = re.match(r"(\w+)\s+[\d.]+x plain, ([\d.]+)x least-work", line)
        if m and section == "ratio":
            out["ratio"][m.group(1)] = float(m.group(2))
        m = re.match(r"peak memory: (\d+) kB, on the still title (\d+) kB", line)
        if m:
            out["memory"]["lesson"] = (int(m.group(1)), int(m.group(2)))
        m = re.match(r"memory against it: peak ([\d.]+)x, still title ([\d.]+)x", line)
        if m:
            out["memory"]["ratio"] = (float(m.group(1)), float(m.group(2)))
    return out


def spread(values):
    values = [v for v in values if v is not None]
    if not values:
        return "-"
    return "%g / %g / %g" % (min(values), round(statistics.median(values), 2), max(values))


def summarise(reports):
    for screen, mode in SCREENS:
        runs = [r for (s, m, r) in reports if (s, m) == (screen, mode)]
        if not runs:
            continue
        print("## %s %s (%d rounds; load at the start %s)" % (screen, mode, len(runs), spread([r["load"] for r in runs])))
        print("| phase | lesson + X / least-work floor | lesson + X, ms/s | main thread wake-ups/s | sound thread | X server | floor's main thread |")
        print("| --- | --- | --- | --- | --- | --- | --- |")
        for phase in PHASES:
            got = [r["lesson"].get(phase) for r in runs]
            if not any(got):
                continue
            floor = [r["rows"].get(phase) for r in runs]
            sound = [sum(v for n, v in g["wakes"].items() if n.startswith("SDLAudio")) if g else None for g in got]
            print("| %s | %s | %s | %s | %s | %s | %s |" % (
                phase,
                spread([r["ratio"].get(phase) for r in runs]) if phase in RATIOED else "",
                spread([g["cpu"] if g else None for g in got]),
                spread([g["wakes"].get("main") if g else None for g in got]),
                spread(sound),
                spread([g["x"] if g else None for g in got]),
                spread([f["wakes"].get("main") if f else None for f in floor]) if any(floor) else ""))
        memory = [r["memory"] for r in runs if "ratio" in r["memory"]]
        if memory:
            print("memory against the bare C window: peak %s, still title %s (lesson peak %s kB)" % (
                spread([m["ratio"][0] for m in memory]), spread([m["ratio"][1] for m in memory]),
                spread([m["lesson"][0] for m in memory])))
        print()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--keep")
    parser.add_argument("--summarise")
    args = parser.parse_args()
    reports = []
    if args.summarise:
        for path in sorted(pathlib.Path(args.summarise).glob("r*-*-*.txt")):
            _, screen, mode = path.stem.split("-")
            reports.append((screen, mode, parse(path.read_text())))
        summarise(reports)
        return 0
    if not args.build:
        parser.error("BUILD or --summarise DIR")
    build = pathlib.Path(args.build)
    script = pathlib.Path(__file__).with_name("window_cpu.sh")
    keep = pathlib.Path(args.keep) if args.keep else None
    if keep:
        keep.mkdir(parents=True, exist_ok=True)
    for round_ in range(1, args.rounds + 1):
        for screen, mode in SCREENS:
            text = subprocess.run(["bash", str(script), str(build / "projectile-lesson"), screen, mode,
                                   str(build / "bench/present_floor"), str(build / "bench/bare_window")],
                                  capture_output=True, text=True).stdout
            if keep:
                (keep / ("r%d-%s-%s.txt" % (round_, screen, mode))).write_text(text)
            reports.append((screen, mode, parse(text)))
            print("round %d, %s %s done" % (round_, screen, mode), file=sys.stderr)
    summarise(reports)
    return 0


if __name__ == "__main__":
    sys.exit(main())
