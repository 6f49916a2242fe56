#!/usr/bin/env python3
"""scripts/run-benchmarks.py over stand-in benchmark programs: a goal met at once runs once; a near miss is run
twice more and judged by the median of three; a real miss, a crash, a hang and unreadable output fail the run and
are named, and none of those is run again."""
import json
import stat
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "scripts" / "run-benchmarks.py"


def program(folder: Path, name: str, ratios: list = None, body: str = None) -> Path:
    """A stand-in benchmark program that counts its runs in NAME.count and prints, on its n-th run, the n-th of
    `ratios` (the last once they run out) as a ratio against a goal of 0.50; or runs the shell `body`."""
    path = folder / name
    count = folder / f"{name}.count"
    if body is None:
        outputs = [json.dumps({"benchmarks": [
            {"name": "Lookup/ours", "run_type": "iteration", "ratio": r, "goal": 0.5},
            {"name": "Plain/ours", "run_type": "iteration", "real_time": 3.0, "time_unit": "ns"}]})
            for r in ratios]
        cases = "\n".join(f"  {i + 1}) echo '{text}' ;;" for i, text in enumerate(outputs))
        body = f'case "$n" in\n{cases}\n  *) echo \'{outputs[-1]}\' ;;\nesac'
    path.write_text(f'#!/bin/sh\nn=$(( $(cat "{count}" 2>/dev/null || echo 0) + 1 ))\necho $n > "{count}"\n{body}\n')
    path.chmod(path.stat().st_mode | stat.S_IXUSR)
    return path


def runs(folder: Path, name: str) -> int:
    count = folder / f"{name}.count"
    return int(count.read_text()) if count.exists() else 0


def judge(folder: Path, timeout: float = 20):
    done = subprocess.run([sys.executable, str(SCRIPT), str(folder), "--timeout", str(timeout)],
                          capture_output=True, text=True, timeout=120)
    return done.returncode, done.stdout


class RunBenchmarks(unittest.TestCase):
    def test_goals_are_judged_by_one_run_or_the_median_of_three(self):
        cases = [
            # name, ratios of successive runs, exit status, runs made, text that must be printed
            ("bench_met", [0.60], 0, 1, "ratio 0.60x  goal >= 0.50: met"),
            ("bench_near", [0.49, 0.52, 0.55], 0, 3, "median of 0.49, 0.52, 0.55"),
            ("bench_missed", [0.49, 0.40, 0.51], 1, 3, "0.49x (median of 0.49, 0.40, 0.51)  goal >= 0.50: MISSED"),
        ]
        for name, ratios, status, made, text in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as tmp:
                folder = Path(tmp)
                program(folder, name, ratios)
                code, out = judge(folder)
                self.assertEqual(code, status, out)
                self.assertEqual(runs(folder, name), made, out)
                self.assertIn(text, out)
                self.assertIn("Plain/ours: 3.0 ns (no peer)", out)

    def test_a_broken_program_is_named_fails_the_run_and_is_not_run_again(self):
        cases = [
            ("bench_crash", "kill -SEGV $$", "bench_crash failed with exit status"),
            ("bench_hang", "sleep 30", "bench_hang ran past its time limit of 1 s"),
            ("bench_garbage", "echo 'Lookup/ours 12 ns'", "bench_garbage printed output that cannot be read"),
            ("bench_no_list", "echo '{\"context\": {}}'", "bench_no_list printed output that cannot be read"),
            ("bench_bad_record", "echo '{\"benchmarks\": [{\"name\": \"Lookup/ours\"}]}'",
             "bench_bad_record: a benchmark record cannot be read"),
            ("bench_no_peer", "echo '{\"benchmarks\": [{\"name\": \"Lookup/ours\", \"real_time\": 1, "
                              "\"time_unit\": \"ns\", \"goal\": 0.5}]}'",
             "bench_no_peer: Lookup/ours has a goal but no peer figure to judge it by"),
        ]
        for name, body, text in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as tmp:
                folder = Path(tmp)
                program(folder, name, body=body)
                program(folder, "bench_zzz_met", [0.90])
                code, out = judge(folder, timeout=1)
                self.assertEqual(code, 1, out)
                self.assertIn(f"benchmarks: {text}", out)
                self.assertEqual(runs(folder, name), 1, out)
                self.assertEqual(runs(folder, "bench_zzz_met"), 1, out)  # the others still run


if __name__ == "__main__":
    unittest.main()
