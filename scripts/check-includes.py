#!/usr/bin/env python3
"""Holds the include directions between the rooms of the source tree.

Includes are written from the project's root and point downwards: foundation stands alone, readers see only
foundation, the rest of the framework sees both (and host/ only from platform/, render/ and online/), the generated
catalogue sees the framework, the game sees everything. host/ sees libraries only. Each breach is named with its file,
line and include; the script then exits non-zero.
"""
import re
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')

# (room prefix of the including file, prefixes it may include). The first matching room wins, so the most specific
# prefixes come first. Rooms not listed (tests, benchmarks, fuzz, tools) may include anything.
RULES = [
    ("framework/foundation/", ["framework/foundation/"]),
    ("framework/readers/", ["framework/foundation/", "framework/readers/"]),
    ("framework/platform/ios/files/", ["framework/foundation/", "framework/platform/ios/files/"]),
    ("framework/platform/", ["framework/", "host/"]),
    ("framework/render/", ["framework/", "host/"]),
    ("framework/online/", ["framework/", "host/"]),
    ("framework/", ["framework/"]),
    ("generated/", ["framework/", "generated/"]),
    ("game/modes/", ["framework/", "generated/", "game/"]),
    ("game/", ["framework/", "generated/", "game/"]),
    ("host/", ["host/"]),
]
SOURCES = ("*.h", "*.hpp", "*.cpp", "*.inl", "*.inc")


def allowed(source: str):
    for room, targets in RULES:
        if source.startswith(room):
            return targets
    return None


def main() -> int:
    listed = subprocess.run(["git", "ls-files", "-co", "--exclude-standard", *SOURCES], cwd=ROOT,
                            capture_output=True, text=True, check=True).stdout.split()
    breaches = []
    for name in listed:
        targets = allowed(name)
        path = ROOT / name
        if targets is None or not path.is_file():
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            included = match.group(1)
            if "/" not in included:
                breaches.append(f"{name}:{number}: includes \"{included}\": write includes from the project's root")
            elif not any(included.startswith(t) for t in targets):
                breaches.append(f"{name}:{number}: includes \"{included}\", which its room may not see")
    for breach in breaches:
        print(breach)
    if breaches:
        print(f"include check failed: {len(breaches)} breach(es)")
        return 1
    print("include check passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
