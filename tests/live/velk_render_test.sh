#!/bin/sh
# velk-render runs the show without a window: frame lines, PNG frames, the end screen.
set -eu
render=$1
work=$2
rm -rf "$work" && mkdir -p "$work" && cd "$work"
"$3" velk.s3m  # the tests' song, written by the fixture program
"$render" --frames --png frames --esc-at 0 > out.txt
grep -Eq '^[0-9]+ [0-9]+ [0-9]+ [0-9]+ [0-9a-f]{16}$' out.txt || { echo "no frame lines"; cat out.txt; exit 1; }
grep -q "E S C   EXIT" out.txt || { echo "no Esc line"; exit 1; }
[ -s frames/frame-000000.png ] || { echo "no PNG frame"; exit 1; }
"$render" --help | grep -q "usage: velk-render"
if "$render" --pass-cost 0 2> err.txt; then echo "bad option accepted"; exit 1; fi
echo "velk-render printed $(grep -Ec '^[0-9]+ ' out.txt) frame lines"
