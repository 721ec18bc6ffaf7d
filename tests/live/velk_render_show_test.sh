#!/bin/sh
# The whole show with our own data (directory 2) on the virtual machine: every scene comes in at
# the song position where the one before it ends, the dissolve runs under the song's last A minor
# (position 22 from row 32) and the end screen has no Esc line. Then Esc
# in the middle of each scene ends the show there with the Esc line, except in the dissolve,
# which reads no key.
set -eu
render=$1
data=$2
work=$3
rm -rf "$work" && mkdir -p "$work" && cd "$work"
"$render" --data "$data" --frames > show.txt
grep -q "E S C   EXIT" show.txt && { echo "Esc line without Esc"; exit 1; }
frames=show.txt.frames
grep -E '^[0-9]+ [0-9]+ [0-9]+ [0-9]+ [0-9a-f]{16}$' show.txt > "$frames"

# The first frame of each scene: REFRESH POSITION ROW SCENE.
awk '$4 != scene { scene = $4; print $1, $2, $3, $4 }' "$frames" | awk '$4 > 0' > starts.txt
[ "$(wc -l < starts.txt)" -eq 11 ] || { echo "expected 11 scenes:"; cat starts.txt; exit 1; }
# Where each of scenes 4..11 must come in: the song position at which the scene before ends.
expected="4 7
5 9
6 11
7 13
8 15
9 17
10 19
11 22"
echo "$expected" | while read -r scene position; do
  got=$(awk -v s="$scene" '$4 == s { print $2 }' starts.txt)
  [ "$got" = "$position" ] || { echo "scene $scene came in at position $got, not $position"; exit 1; }
done
# The 3D animation ends once row 31 of position 22 has been read; the dissolve's 29 passes follow
# at rows 32 and on, after the last frame the 3D animation drew.
awk '$4 == 11 && ($2 != 22 || $3 < 31) { print "dissolve frame at", $2, $3; bad = 1 } END { exit bad }' "$frames"
last=$(tail -n 1 "$frames")
set -- $last
[ "$2" -eq 22 ] && [ "$3" -ge 32 ] || { echo "show ended at position $2 row $3"; exit 1; }

# Esc in the middle of each scene (the first frame line of the scene's second half).
for scene in 1 2 3 4 5 6 7 8 9 10 11; do
  from=$(awk -v s="$scene" '$4 == s { print $1; exit }' "$frames")
  to=$(awk -v s="$scene" '$4 == s { last = $1 } END { print last }' "$frames")
  at=$(( (from + to) / 2 ))
  "$render" --data "$data" --frames --esc-at "$at" > esc.txt
  ended=$(grep -E '^[0-9]+ [0-9]+ [0-9]+ [0-9]+ [0-9a-f]{16}$' esc.txt | tail -n 1 | cut -d' ' -f4)
  [ "$ended" = "$scene" ] || { echo "Esc at $at in scene $scene: the show ended in scene $ended"; exit 1; }
  if [ "$scene" -eq 11 ]; then
    grep -q "E S C   EXIT" esc.txt && { echo "the dissolve read Esc"; exit 1; }
  else
    grep -q "E S C   EXIT" esc.txt || { echo "Esc at $at in scene $scene: no Esc line"; exit 1; }
  fi
done
echo "the whole show ran through its 11 scenes at their song positions; Esc ended each of 1..10"
