#!/bin/sh
# Fullscreen on an X server with no window manager (Xvfb alone), with our data (directory 2):
# velk --window 640x480 --scene 3, paused; Alt+Enter makes the window the whole screen and the
# screen shows just what F12's 4:3 shot says the window shows; Alt+Enter again gives back the
# 640x480 window in its place, the picture laid out for that size again.
set -u
. "$(dirname "$0")/start_velk.sh"  # with --window 640x480 --scene 3 after the three
fail() { echo "$1"; kill "$pid"; exit 1; }
press() { xdotool windowfocus --sync "$window" key "$1" 2> /dev/null; }
geometry() {
  xwininfo -id "$window" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
    /Width:/ { w = $2 } /Height:/ { h = $2 } END { printf "%sx%s+%s+%s", w, h, x, y }'
}
# wait_for GEOMETRY: up to a minute for the window to take it.
wait_for() {
  tries=0
  while [ "$(geometry)" != "$1" ] && [ "$tries" -lt 600 ]; do sleep 0.1; tries=$((tries + 1)); done
  [ "$(geometry)" = "$1" ] || fail "the window is $(geometry), not $1"
}
# shot_is_screen GEOMETRY: F12's next 4:3 shot is what the screen shows there, the window's area.
shots=0
shot_is_screen() {
  shots=$((shots + 1))
  shot=$(printf 'velk-shot-%03d-4x3.png' "$shots")
  press F12
  tries=0
  while [ ! -s "$shot" ] && [ "$tries" -lt 600 ]; do sleep 0.1; tries=$((tries + 1)); done
  [ -s "$shot" ] || fail "no $shot"
  sleep 0.2  # the shot is read back from what was drawn; give the X server its moment
  xwd -root -silent | convert xwd:- -crop "$1" +repage screen.png
  [ "$(identify -format '%wx%h' "$shot")" = "${1%%+*}" ] || fail "$shot is not ${1%%+*}"
  [ "$(compare -metric AE "$shot" screen.png null: 2>&1)" = 0 ]
}
# until_shown GEOMETRY: shots until one is the screen (a paused picture holds still; until loading
# has ended the pause waits for its first refresh).
until_shown() {
  rounds=0
  until shot_is_screen "$1"; do
    rounds=$((rounds + 1))
    [ "$rounds" -lt 60 ] || fail "the screen never showed the picture laid out for $1"
  done
}
wait_for 640x480+192+144
press p
until_shown 640x480+192+144
press alt+Return
wait_for 1024x768+0+0
until_shown 1024x768+0+0
press alt+Return
wait_for 640x480+192+144
until_shown 640x480+192+144
press_until_end "$pid" Escape
[ "$status" -eq 0 ] || { echo "velk exited with $status"; cat err.txt; exit 1; }
echo "fullscreen without a window manager: the whole screen, then the 640x480 window again, each picture as laid out"
