#!/bin/sh
# Runs velk (1) in an X window with silent audio and the song the fixture program (3) writes, in
# a fresh directory (2), and checks its exit status and end screen.
set -eu
velk=$1
work=$2
rm -rf "$work" && mkdir -p "$work" && cd "$work"
"$3" velk.s3m 8  # the tests' song, long enough for every scene in the table
SDL_AUDIODRIVER=dummy "$velk" > out.txt
status=$?
[ "$status" -eq 0 ] || { echo "velk exited with $status"; exit 1; }
# Not a terminal: the logo's fill bytes arrive as stored (code page 437 0xAB).
lines=$(wc -l < out.txt)
[ "$lines" -eq 12 ] || { echo "expected 12 lines of end screen, got $lines"; cat out.txt; exit 1; }
grep -q "$(printf '\253')" out.txt || { echo "no fill bytes in the logo"; exit 1; }
echo "velk ran in a window and printed its end screen"
