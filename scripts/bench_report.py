#!/usr/bin/env python3
"""Prints each performance figure beside its budget, from the benchmark
suite's JSON output, the callgrind windows scripts/bench.sh counted and the
web bundle's size. Usage: bench_report.py BENCHMARKS.json INSTRUCTIONS.txt BUNDLE_BYTES"""

import json
import sys


def main():
    with open(sys.argv[1]) as f:
        runs = {b["name"]: b for b in json.load(f)["benchmarks"]}
    instructions = {}
    with open(sys.argv[2]) as f:
        for line in f:
            name, total, frames, runners = line.split()
            per_frame = int(total) / int(frames)
            instructions[name] = per_frame / int(runners) if int(runners) > 0 else per_frame
    bundle = int(sys.argv[3])

    def bench(prefix):
        for name, b in runs.items():
            if name.startswith(prefix):
                return b
        return None

    rows = []

    def row(figure, budget, value, met, shown):
        rows.append((figure, budget, shown if value is not None else "not measured",
                     ("yes" if met(value) else "no") if value is not None else "-"))

    def instr(name, figure, budget):
        value = instructions.get(name)
        row(figure, f"at most {budget:,}", value, lambda v: v <= budget,
            f"{value:,.0f}" if value is not None else "")

    instr("level1_play", "level 1 in play, instructions a frame (frames 50 to 450 after the start)", 60000)
    instr("level1_jar", "level 1 after the finish, jar filling (frames 600 to 1200)", 120000)
    instr("start_screen", "idle start screen, instructions a frame (frames 100 to 400)", 15000)
    instr("runners_1000", "1,000 runners, instructions a runner a frame (frames 100 to 300)", 1500)
    instr("runners_10000", "10,000 runners, instructions a runner a frame (frames 100 to 300)", 1500)

    small, large = bench("BM_LevelFrame/1000/"), bench("BM_LevelFrame/10000/")
    ratio = None
    if small and large and small.get("ns_per_runner") and large.get("ns_per_runner"):
        ratio = large["ns_per_runner"] / small["ns_per_runner"]
    row("time a runner at 10,000 over that at 1,000 (median frames)", "at most 1.2", ratio,
        lambda v: v <= 1.2, f"{ratio:.2f}" if ratio is not None else "")

    for arg, label in (("-1", "level 1"), ("100", "100 runners"), ("1000", "1,000 runners"),
                       ("10000", "10,000 runners")):
        b = bench(f"BM_LevelFrame/{arg}/")
        value = b.get("worst_per_median") if b else None
        shown = (f"{value:.2f} (median {b['median_us']:,.1f} us, worst {b['worst_us']:,.1f} us)"
                 if value is not None else "")
        row(f"{label}, worst frame over the median", "at most 2", value, lambda v: v <= 2.0, shown)

    for arg, label, budget in (("-1", "level 1", 0.3), ("10000", "10,000 runners", 40.0)):
        b = bench(f"BM_LevelLoad/{arg}/")
        value = b["cpu_time"] if b else None  # milliseconds, the thread's CPU time
        row(f"level load, {label} (ms)", f"under {budget}", value, lambda v, budget=budget: v < budget,
            f"{value:.3f}" if value is not None else "")

    b = bench("BM_CarefulFiveLevels")
    value = b.get("times_real_time") if b else None
    row("a careful five-level game, process start included, times real time", "at least 2,000", value,
        lambda v: v >= 2000, f"{value:,.0f}" if value is not None else "")

    b = bench("BM_StartScreenFrame")
    value = b.get("allocs_per_frame") if b else None
    row("heap allocations a frame on the idle start screen (steady frames in play: the SteadyFrames test)",
        "none", value, lambda v: v == 0, f"{value:g}" if value is not None else "")

    row("web bundle, gzip (bytes)", "under 1 MB", bundle if bundle > 0 else None,
        lambda v: v < 1_000_000, f"{bundle:,}")

    widths = [max(len(r[i]) for r in rows + [("figure", "budget", "measured", "met")]) for i in range(4)]
    for r in [("figure", "budget", "measured", "met")] + rows:
        print(" | ".join(c.ljust(w) for c, w in zip(r, widths)))


if __name__ == "__main__":
    main()
