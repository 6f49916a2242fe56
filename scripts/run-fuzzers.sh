#!/usr/bin/env bash
# run-fuzzers.sh BUILD_DIR SECONDS: runs every fuzz target of BUILD_DIR/bin for SECONDS on a working copy of its
# corpus, so that new inputs stay out of the source tree. Crashes, leaks and allocations past the limit fail.
set -euo pipefail
build="$1"
seconds="$2"
root="$(cd "$(dirname "$0")/.." && pwd)"
shopt -s nullglob
targets=("$build"/bin/fuzz_*)
if [ ${#targets[@]} -eq 0 ]; then
    echo "no fuzz targets"
    exit 0
fi
status=0
for target in "${targets[@]}"; do
    name="$(basename "$target")"
    name="${name#fuzz_}"
    work="$build/corpus/$name"
    artifacts="$build/artifacts/$name/"
    mkdir -p "$work" "$artifacts"
    seeds="$(find "$root/fuzz" -type d -path "*/corpus/$name" | head -n 1)"
    [ -n "$seeds" ] || { echo "FAILED: $name has no corpus folder under fuzz/"; status=1; continue; }
    echo "fuzzing $name for ${seconds}s"
    if ! "$target" -max_total_time="$seconds" -malloc_limit_mb=256 -rss_limit_mb=2048 -max_len=65536 \
        -artifact_prefix="$artifacts" -print_final_stats=0 "$work" "$seeds" > "$build/$name.log" 2>&1; then
        echo "FAILED: $name (see $build/$name.log; inputs in $artifacts)"
        tail -n 30 "$build/$name.log"
        status=1
    fi
done
[ $status -eq 0 ] && echo "${#targets[@]} passed, 0 failed"
exit $status
