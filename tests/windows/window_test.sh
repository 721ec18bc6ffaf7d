#!/bin/sh
# velk.exe under Wine in an X window (run by with-xvfb): the native window test of the balls
# scene (it opens its window, the scene shows in its screenshots, Esc ends it with status 0),
# and then the end screen with its Esc line, the logo's bytes as stored. velk.exe gets an
# argument that opens the sound set-up, which, with no console to draw on, notes so and goes on.
# Arguments: with-wine, its Wine prefix, velk.exe, the native velk-render, our data, a work directory.
set -u
withWine=$1
prefix=$2
velk=$3
render=$4
data=$5
work=$6
rm -rf "$work" && mkdir -p "$work"
printf '#!/bin/sh\nexec "%s" "%s" "%s" setup "$@"\n' "$withWine" "$prefix" "$velk" > "$work/velk"
chmod +x "$work/velk"
"$(dirname "$0")/../platform/live/velk_scene_window_test.sh" "$work/velk" "$render" "$data" "$work/run" || exit 1
grep -q "no terminal for the sound set-up" "$work/run/err.txt" || { echo "no note of the set-up"; cat "$work/run/err.txt"; exit 1; }
out=$work/run/out.txt
head -n 2 "$out" | grep -q "E S C   EXIT" || { echo "no Esc line on the end screen"; cat "$out"; exit 1; }
[ "$(wc -l < "$out")" -eq 13 ] || { echo "expected 13 lines of end screen"; cat "$out"; exit 1; }
grep -q "$(printf '\253')" "$out" || { echo "no fill bytes in the logo"; exit 1; }
! grep -q "$(printf '\r')" "$out" || { echo "the end screen has Windows line ends"; exit 1; }
echo "velk.exe showed the balls in its window and ended with its end screen"
