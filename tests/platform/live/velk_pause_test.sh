#!/bin/sh
# P in the window holds the picture with our data (directory 2): two screenshots (F12) a second
# apart in the pause show the same picture; P again and the show moves on; Esc ends it.
set -u
. "$(dirname "$0")/start_velk.sh"
fail() { echo "$1"; kill "$pid"; exit 1; }
# Presses a key, as often as it takes the window to take it (two minutes at the most).
press() {
  tries=0
  until in_window "$pid" key "$1"; do
    tries=$((tries + 1))
    [ "$tries" -lt 240 ] || fail "the window took no $1"
    sleep 0.5
  done
}
# One screenshot: F12, then its file, which velk puts in place whole (the names count up from
# 001); shot is its name.
n=0
shot() {
  n=$((n + 1))
  shot=$(printf 'velk-shot-%03d.png' "$n")
  press F12
  tries=0
  while [ ! -f "$shot" ] && [ "$tries" -lt 1200 ]; do sleep 0.1; tries=$((tries + 1)); done
  [ -f "$shot" ] || fail "no $shot"
}
# Loading shows a still picture; the first scene moves with every refresh.
shot
moving=0
while [ "$moving" -eq 0 ] && [ "$n" -lt 200 ]; do
  before=$shot
  sleep 0.5
  shot
  cmp -s "$before" "$shot" || moving=1
done
[ "$moving" -eq 1 ] || fail "the show never moved"
press p
sleep 0.5  # a refresh already on its way lands
shot
held=$shot
sleep 1
shot
cmp -s "$held" "$shot" || fail "the picture moved during the pause"
press p
sleep 1
before=$shot
shot
cmp -s "$before" "$shot" && fail "the picture stood still after the pause"
press_until_end "$pid" Escape
[ "$status" -eq 0 ] || { echo "velk exited with $status"; cat err.txt; exit 1; }
head -n 1 out.txt | grep -qx "                  E S C   EXIT    " || { echo "no Esc line:"; cat out.txt; exit 1; }
echo "the pause held the picture; P again moved it on; Esc ended the show"
