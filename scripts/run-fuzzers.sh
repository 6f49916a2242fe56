#!/usr/bin/env bash
# run-fuzzers.sh BUILD_DIR SECONDS: runs every fuzz target of BUILD_DIR/bin for SECONDS on a working copy of its
# corpus, so that new inputs stay out of the source tree. The targets run side by side, one per core. Crashes,
# undefined behaviour, leaks and allocations past the limit fail; each target's run count is printed.
set -euo pipefail
build="$1"
seconds="$2"
root="$(cd "$(dirname "$0")/.." && pwd)"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
shopt -s nullglob
targets=("$build"/bin/fuzz_*)
if [ ${#targets[@]} -eq 0 ]; then
    echo "no fuzz targets"
    exit 0
fi

# fuzz_one TARGET: one target's run; its verdict goes to BUILD_DIR/NAME.status.
fuzz_one() {
    local target="$1"
    local name
    name="$(basename "$target")"
    name="${name#fuzz_}"
    rm -f "$build/$name.status"
    local work="$build/corpus/$name"
    local artifacts="$build/artifacts/$name/"
    mkdir -p "$work" "$artifacts"
    local seeds
    seeds="$(find "$root/fuzz" -type d -path "*/corpus/$name" | head -n 1)"
    if [ -z "$seeds" ]; then
        echo "no corpus folder under fuzz/" > "$build/$name.status"
        return
    fi
    if "$target" -max_total_time="$seconds" -malloc_limit_mb=256 -rss_limit_mb=2048 -max_len=65536 \
        -artifact_prefix="$artifacts" -print_final_stats=0 "$work" "$seeds" > "$build/$name.log" 2>&1; then
        echo "ok" > "$build/$name.status"
    else
        echo "failed (see $build/$name.log; inputs in $artifacts)" > "$build/$name.status"
    fi
}

rm -f "$build"/*.status  # verdicts of an earlier run must not stand for this one
jobs="$(nproc)"
echo "fuzzing ${#targets[@]} targets for ${seconds}s each, $jobs at a time"
for target in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    fuzz_one "$target" &
done
wait

status=0
failed=0
for target in "${targets[@]}"; do
    name="$(basename "$target")"
    name="${name#fuzz_}"
    verdict="$(cat "$build/$name.status" 2>/dev/null || echo "did not finish")"
    runs="$(grep -aoE "^Done [0-9]+ runs" "$build/$name.log" 2>/dev/null | awk '{print $2}' | tail -n 1 || true)"
    printf '%-24s %12s runs  %s\n' "$name" "${runs:-?}" "$verdict"
    if [ "$verdict" != "ok" ]; then
        status=1
        failed=$((failed + 1))
        [ -f "$build/$name.log" ] && tail -n 30 "$build/$name.log"
    fi
done
echo "$((${#targets[@]} - failed)) passed, $failed failed"
exit $status
