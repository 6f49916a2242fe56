#!/usr/bin/env python3
"""Runs every benchmark program and prints each figure beside its peer's as a ratio.

A benchmark named "<subject>/ours[/...]" is paired with "<subject>/peer[/...]" (the same tail). The ratio is the peer's
time over ours, so above 1 we are faster. When our benchmark sets the counter "goal", a ratio below it fails the run.
A program may carry extra runs in benchmarks/<room>/reruns.txt: lines "ENV=VALUE label" run it again with that
variable set, the label added to its figures.
"""
import json
import os
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def run(program: Path, env_extra: dict) -> list:
    env = dict(os.environ, **env_extra)
    out = subprocess.run([str(program), "--benchmark_format=json", "--benchmark_min_time=0.2"], env=env,
                         capture_output=True, text=True)
    if out.returncode != 0:
        print(out.stderr)
        raise SystemExit(f"{program.name} failed")
    return json.loads(out.stdout)["benchmarks"]


def report(benchmarks: list, label: str) -> bool:
    times = {b["name"]: b for b in benchmarks if b.get("run_type", "iteration") == "iteration"}
    ok = True
    for name, ours in sorted(times.items()):
        if "ratio" in ours:
            ok = check(f"  {name}{label}: ratio {ours['ratio']:.2f}x", ours["ratio"], ours.get("goal")) and ok
            continue
        parts = name.split("/")
        if len(parts) < 2 or parts[1] != "ours":
            continue
        peer_name = "/".join([parts[0], "peer"] + parts[2:])
        peer = times.get(peer_name)
        if peer is None:
            print(f"  {name}{label}: {ours['real_time']:.1f} {ours['time_unit']} (no peer)")
            continue
        ratio = peer["cpu_time"] / ours["cpu_time"] if ours["cpu_time"] else float("inf")
        ok = check(f"  {name}{label}: {ours['cpu_time']:.1f} vs peer {peer['cpu_time']:.1f} {ours['time_unit']}"
                   f"  ratio {ratio:.2f}x", ratio, ours.get("goal")) and ok
    return ok


def check(line: str, ratio: float, goal) -> bool:
    """Prints one figure with its verdict; false when it misses its goal."""
    met = goal is None or ratio >= goal
    verdict = "" if goal is None else f"  goal >= {goal:.2f}: " + ("met" if met else "MISSED")
    print(line + verdict)
    return met


def main() -> int:
    bin_dir = Path(sys.argv[1])
    programs = sorted(bin_dir.glob("bench_*"))
    if not programs:
        print("no benchmarks")
        return 0
    ok = True
    for program in programs:
        print(program.name)
        ok = report(run(program, {}), "") and ok
        room = program.name[len("bench_"):].replace("_", "/")
        reruns = ROOT / "benchmarks" / room / "reruns.txt"
        if reruns.is_file():
            for line in reruns.read_text().splitlines():
                line = line.split("#")[0].strip()
                if not line:
                    continue
                assignment, _, label = line.partition(" ")
                key, _, value = assignment.partition("=")
                ok = report(run(program, {key: value}), f" [{label.strip() or assignment}]") and ok
    print("benchmarks: every goal met" if ok else "benchmarks: a goal was missed")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
