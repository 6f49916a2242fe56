#!/usr/bin/env python3
"""Runs every benchmark program and prints each figure beside its peer's as a ratio.

A benchmark named "<subject>/ours[/...]" is paired with "<subject>/peer[/...]" (the same tail). The ratio is the peer's
time over ours, so above 1 we are faster. When our benchmark sets the counter "goal", a ratio below it fails the run.
A program may carry extra runs in benchmarks/<room>/reruns.txt: lines "ENV=VALUE label" run it again with that
variable set, the label added to its figures.

A shared machine moves a ratio that sits near its goal from run to run, so a run that misses a goal is made twice
more and each figure is judged by the median of its three ratios (all three are printed). A program that crashes,
runs past its time limit or prints what cannot be read fails the run at once and is never run again.

    run-benchmarks.py BIN_DIR [--timeout SECONDS]
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
RUNS_FOR_A_MISS = 3


class BrokenProgram(Exception):
    """A run that gave no figures: the reason names the program."""


def run(program: Path, env_extra: dict, timeout: float) -> list:
    env = dict(os.environ, **env_extra)
    try:
        out = subprocess.run([str(program), "--benchmark_format=json", "--benchmark_min_time=0.2"], env=env,
                             capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired as error:
        raise BrokenProgram(f"{program.name} ran past its time limit of {timeout:g} s") from error
    if out.returncode != 0:
        print(out.stderr[-4000:])
        raise BrokenProgram(f"{program.name} failed with exit status {out.returncode}")
    try:
        benchmarks = json.loads(out.stdout)["benchmarks"]
        if not isinstance(benchmarks, list):
            raise TypeError("benchmarks is not a list")
        return benchmarks
    except (ValueError, KeyError, TypeError) as error:
        raise BrokenProgram(f"{program.name} printed output that cannot be read ({error})") from error


def figures(program: Path, benchmarks: list) -> list:
    """Every figure of one run, in name order: (name, text, ratio, goal). A goal without its peer's figure cannot
    be judged, and breaks the run as unreadable output does."""
    try:
        times = {b["name"]: b for b in benchmarks if b.get("run_type", "iteration") == "iteration"}
        found = []
        for name, ours in sorted(times.items()):
            if "ratio" in ours:
                found.append((name, "", float(ours["ratio"]), ours.get("goal")))
                continue
            parts = name.split("/")
            if len(parts) < 2 or parts[1] != "ours":
                continue
            peer = times.get("/".join([parts[0], "peer"] + parts[2:]))
            if peer is None:
                if ours.get("goal") is not None:
                    raise BrokenProgram(f"{program.name}: {name} has a goal but no peer figure to judge it by")
                found.append((name, f"{ours['real_time']:.1f} {ours['time_unit']} (no peer)", None, None))
                continue
            ratio = peer["cpu_time"] / ours["cpu_time"] if ours["cpu_time"] else float("inf")
            text = f"{ours['cpu_time']:.1f} vs peer {peer['cpu_time']:.1f} {ours['time_unit']}  "
            found.append((name, text, ratio, ours.get("goal")))
        return found
    except (KeyError, TypeError, ValueError, AttributeError) as error:
        raise BrokenProgram(f"{program.name}: a benchmark record cannot be read ({error!r})") from error


def missed(found: list) -> bool:
    return any(goal is not None and ratio < goal for _, _, ratio, goal in found)


def judge(program: Path, env_extra: dict, label: str, timeout: float) -> bool:
    """Runs the program once (three times when a goal is missed) and prints its figures; false on a miss."""
    runs = [figures(program, run(program, env_extra, timeout))]
    if missed(runs[0]):
        print(f"  {program.name}{label}: a goal was missed; running it {RUNS_FOR_A_MISS - 1} more times")
        while len(runs) < RUNS_FOR_A_MISS:
            runs.append(figures(program, run(program, env_extra, timeout)))
    ok = True
    for name, text, ratio, goal in runs[0]:
        if ratio is None:
            print(f"  {name}{label}: {text}")
            continue
        ratios = [ratio]
        for later in runs[1:]:
            ratios += [r for n, _, r, _ in later if n == name and r is not None]
        if len(runs) > 1 and len(ratios) != len(runs):
            raise BrokenProgram(f"{program.name}{label}: {name} is missing from a rerun")
        judged = statistics.median(ratios)
        shown = "ratio " + (f"{judged:.2f}x" if len(ratios) == 1 else
                            f"{judged:.2f}x (median of {', '.join(f'{r:.2f}' for r in ratios)})")
        verdict = ""
        if goal is not None:
            met = judged >= goal
            ok = ok and met
            verdict = f"  goal >= {goal:.2f}: " + ("met" if met else "MISSED")
        print(f"  {name}{label}: {text}{shown}{verdict}")
    return ok


def variants(program: Path) -> list:
    """The program's runs: plain, then one per line of its room's reruns.txt."""
    found = [({}, "")]
    room = program.name[len("bench_"):].replace("_", "/")
    reruns = ROOT / "benchmarks" / room / "reruns.txt"
    if reruns.is_file():
        for line in reruns.read_text().splitlines():
            line = line.split("#")[0].strip()
            if not line:
                continue
            assignment, _, label = line.partition(" ")
            key, _, value = assignment.partition("=")
            found.append(({key: value}, f" [{label.strip() or assignment}]"))
    return found


def main() -> int:
    parser = argparse.ArgumentParser(description="Runs the benchmarks and judges their goals.")
    parser.add_argument("bin_dir", type=Path)
    parser.add_argument("--timeout", type=float, default=float(os.environ.get("FENK_BENCH_TIMEOUT", "900")),
                        help="seconds one run of one program may take")
    args = parser.parse_args()
    programs = sorted(args.bin_dir.glob("bench_*"))
    if not programs:
        print("no benchmarks")
        return 0
    ok = True
    broken = []
    for program in programs:
        print(program.name)
        for env_extra, label in variants(program):
            try:
                ok = judge(program, env_extra, label, args.timeout) and ok
            except BrokenProgram as error:
                print(f"  BROKEN: {error}")
                broken.append(str(error))
                ok = False
    for reason in broken:
        print(f"benchmarks: {reason}")
    print("benchmarks: every goal met" if ok else "benchmarks: a goal was missed or a program broke")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
