#!/usr/bin/env bash
# Fails when any C++ source differs from what clang-format makes of it, naming each such file.
set -uo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files -co --exclude-standard '*.h' '*.cpp' '*.inl' '*.inc')
[ ${#files[@]} -eq 0 ] && exit 0
bad=0
for file in "${files[@]}"; do
    [ -f "$file" ] || continue
    if ! clang-format --dry-run --Werror "$file" > /dev/null 2>&1; then
        echo "badly formatted: $file (clang-format -i $file)"
        bad=1
    fi
done
[ $bad -eq 0 ] && echo "format check passed (${#files[@]} files)"
exit $bad
