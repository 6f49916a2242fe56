#!/usr/bin/env python3
"""Lists the places where the source tree repeats itself: every pair of runs of at least MIN lines that are alike
(blank lines, lone braces, comments and preprocessor lines left out, spaces ignored), longest first.

    repeated-lines.py [--min 6] [--top N] [ROOT]

Prints the count of pairs, then the N longest as "length  fileA:line  fileB:line".
"""
import argparse
import itertools
import re
from collections import defaultdict
from pathlib import Path

FOLDERS = ["benchmarks", "cmake", "framework", "fuzz", "game", "generated", "host", "tests", "tools"]
SUFFIXES = {".cpp", ".h", ".inl", ".cmake", ".txt", ".py", ".sh"}
TRIVIAL = re.compile(r"^[{}();,]*$")
MOST_COPIES = 40  # a line run found more often than this is boilerplate, not a copy


def lines_of(path: Path) -> list:
    """The file's meaningful lines as (text, line number)."""
    kept = []
    for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
        text = " ".join(line.split())
        if not text or TRIVIAL.match(text) or text.startswith(("//", "#")):
            continue
        kept.append((text, number))
    return kept


def main() -> None:
    parser = argparse.ArgumentParser()
    parser.add_argument("root", nargs="?", default=Path(__file__).resolve().parent.parent, type=Path)
    parser.add_argument("--min", type=int, default=6)
    parser.add_argument("--top", type=int, default=40)
    args = parser.parse_args()
    files = {}
    for folder in FOLDERS:
        for path in sorted((args.root / folder).rglob("*")):
            if path.is_file() and path.suffix in SUFFIXES and "/corpus/" not in str(path):
                if path.suffix == ".txt" and path.name != "CMakeLists.txt":
                    continue
                files[str(path.relative_to(args.root))] = lines_of(path)
    windows = defaultdict(list)
    for name, lines in files.items():
        for i in range(len(lines) - args.min + 1):
            windows[tuple(text for text, _ in lines[i:i + args.min])].append((name, i))
    pairs = set()
    for places in windows.values():
        if 2 <= len(places) <= MOST_COPIES:
            for a, b in itertools.combinations(places, 2):
                if a[0] == b[0] and abs(a[1] - b[1]) < args.min:
                    continue
                pairs.add((a, b))
    runs = []
    for (a, b) in pairs:
        if ((a[0], a[1] - 1), (b[0], b[1] - 1)) in pairs:
            continue  # not the start of its run
        length = 1
        while ((a[0], a[1] + length), (b[0], b[1] + length)) in pairs:
            length += 1
        runs.append((length + args.min - 1, a, b))
    runs.sort(key=lambda r: (-r[0], r[1], r[2]))
    print(f"{len(runs)} repeated pairs of {args.min} or more lines")
    for length, a, b in runs[:args.top]:
        print(f"{length:4d}  {a[0]}:{files[a[0]][a[1]][1]}  {b[0]}:{files[b[0]][b[1]][1]}")


if __name__ == "__main__":
    main()
