#!/bin/sh
# Runs velk (1) in an X window with silent audio, in a fresh directory (2), and checks its exit
# status and end screen. The show's files come from (3): a directory holding velk.dat and
# velk.s3m, or the fixture program, which writes the tests' song (and no pictures at all).
set -eu
velk=$1
work=$2
rm -rf "$work" && mkdir -p "$work" && cd "$work"
if [ -d "$3" ]; then
  cp "$3/velk.dat" "$3/velk.s3m" .
else
  "$3" velk.s3m 24 2  # every scene in the table reaches its end, in a minute
fi
SDL_AUDIODRIVER=dummy "$velk" > out.txt
status=$?
[ "$status" -eq 0 ] || { echo "velk exited with $status"; exit 1; }
# Not a terminal: the logo's fill bytes arrive as stored (code page 437 0xAB).
lines=$(wc -l < out.txt)
[ "$lines" -eq 12 ] || { echo "expected 12 lines of end screen, got $lines"; cat out.txt; exit 1; }
grep -q "$(printf '\253')" out.txt || { echo "no fill bytes in the logo"; exit 1; }
echo "velk ran in a window and printed its end screen"
