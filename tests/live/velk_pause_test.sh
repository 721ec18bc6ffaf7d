#!/bin/sh
# P in the window holds the picture with our data (directory 2): two screenshots (F12) a second
# apart in the pause show the same picture; P again and the show moves on; Esc ends it.
set -u
. "$(dirname "$0")/start_velk.sh"
fail() { echo "$1"; kill "$pid"; exit 1; }
press() { xdotool windowfocus --sync "$window" key "$1" 2> /dev/null; }
# One screenshot: waits for its file (the name counts up from 001).
shot() {
  press F12
  tries=0
  while [ ! -f "velk-shot-$1.png" ] && [ "$tries" -lt 100 ]; do sleep 0.1; tries=$((tries + 1)); done
  [ -f "velk-shot-$1.png" ] || fail "no screenshot $1"
}
sleep 8  # loading ends; the first scene moves with every refresh
press p
sleep 0.5
shot 001
sleep 1
shot 002
cmp -s velk-shot-001.png velk-shot-002.png || fail "the picture moved during the pause"
press p
sleep 1
shot 003
cmp -s velk-shot-002.png velk-shot-003.png && fail "the picture stood still after the pause"
press Escape
wait "$pid"
status=$?
[ "$status" -eq 0 ] || { echo "velk exited with $status"; cat err.txt; exit 1; }
head -n 1 out.txt | grep -qx "                  E S C   EXIT    " || { echo "no Esc line:"; cat out.txt; exit 1; }
echo "the pause held the picture; P again moved it on; Esc ended the show"
