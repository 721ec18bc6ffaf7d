#!/bin/sh
# Esc pressed in the window ends the show with our own data (directory 2): the end screen starts
# with the Esc line and the status is 0. Esc is pressed as soon as the window is there, and again
# until velk has ended, so it lands during loading or early in the first scene. The window carries
# its 64x64 icon (drawn, not blank) from the moment it is there.
set -u
. "$(dirname "$0")/start_velk.sh"
icon=$(xprop -id "$window" _NET_WM_ICON)
echo "$icon" | head -n 1 | grep -q "Icon (64 x 64)" && [ "$(echo "$icon" | tail -n +2 | tr -d ' \t\n' | wc -c)" -gt 500 ] ||
  { echo "no icon on the window: $icon" | head -n 3; kill "$pid"; exit 1; }
press_until_end "$pid" Escape
[ "$status" -eq 0 ] || { echo "velk exited with $status"; cat err.txt; exit 1; }
head -n 1 out.txt | grep -qx "                  E S C   EXIT    " || { echo "no Esc line:"; cat out.txt; exit 1; }
echo "Esc ended the show after $tries presses; the end screen starts with the Esc line"
