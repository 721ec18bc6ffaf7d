#!/bin/sh
# Esc pressed in the window ends the show with our own data (directory 2): the end screen starts
# with the Esc line and the status is 0. Esc is pressed as soon as the window is there, and again
# until velk has ended, so it lands during loading or early in the first scene.
set -u
. "$(dirname "$0")/window_keys.sh"
velk=$1
data=$2
work=$3
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
cp "$data/velk.dat" "$data/velk.s3m" . || exit 1
"$velk" > out.txt 2> err.txt &
pid=$!
window=$(timeout 120 xdotool search --sync --name '^velk$' | head -n 1)
[ -n "$window" ] || { echo "no velk window"; kill "$pid"; exit 1; }
tries=0
press_until_end "$pid" "$window" Escape
[ "$status" -eq 0 ] || { echo "velk exited with $status"; cat err.txt; exit 1; }
head -n 1 out.txt | grep -qx "                  E S C   EXIT    " || { echo "no Esc line:"; cat out.txt; exit 1; }
echo "Esc ended the show after $tries presses; the end screen starts with the Esc line"
