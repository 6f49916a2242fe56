#!/bin/sh
# The window tests' X server for one CTest run.
#   start DIR   starts Xvfb on a free display; writes the display number to DIR/display and its process to DIR/pid
#   stop DIR    ends that Xvfb, and only that one
set -u
dir="$2"
case "$1" in
start)
    mkdir -p "$dir"
    rm -f "$dir/display" "$dir/pid"
    if ! command -v Xvfb > /dev/null; then
        echo "Xvfb is not installed; each window test program will try to start its own"
        exit 0
    fi
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3> "$dir/display" > "$dir/xvfb.log" 2>&1 < /dev/null &
    echo $! > "$dir/pid"
    for _ in $(seq 100); do
        [ -s "$dir/display" ] && exit 0
        sleep 0.1
    done
    echo "Xvfb named no display within 10 s:"
    cat "$dir/xvfb.log"
    exit 1
    ;;
stop)
    [ -s "$dir/pid" ] && kill "$(cat "$dir/pid")" 2> /dev/null
    rm -f "$dir/display" "$dir/pid"
    exit 0
    ;;
esac
echo "usage: $0 start|stop DIR" >&2
exit 2
