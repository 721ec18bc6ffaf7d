#!/bin/sh
# Without any display velk says so on standard error and exits non-zero; it does not crash.
velk=$1
cd "$(mktemp -d)"
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 "$velk" > out.txt 2> err.txt
status=$?
[ "$status" -ne 0 ] && [ "$status" -lt 128 ] || { echo "status $status"; exit 1; }
grep -q "cannot open the display" err.txt || { echo "no message:"; cat err.txt; exit 1; }
echo "velk without a display: status $status, $(cat err.txt)"
