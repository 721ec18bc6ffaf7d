#!/bin/sh
# velk-render --scene N with our own data (directory 2): the show starts at scene N, at the song
# position (and row) where that scene comes in during the whole show, and runs on through the
# dissolve. Where a scene takes nothing from the ones left out but what can be derived, its first
# frame is the one the whole show shows.
set -eu
render=$1
data=$2
work=$3
rm -rf "$work" && mkdir -p "$work" && cd "$work"
lines() { grep -E '^[0-9]+ [0-9]+ [0-9]+ [0-9]+ [0-9a-f]{16}$' "$1"; }
"$render" --data "$data" --frames > whole.txt
# The first frame of each scene: POSITION ROW SCENE HASH.
lines whole.txt | awk '$4 > 0 && $4 != scene { scene = $4; print $2, $3, $4, $5 }' > whole-starts.txt

# Scene, position, row, and whether its first frame is the whole show's (the others take a
# palette, the random generator's state or the screen from a scene before them).
echo "1 0 0 same
2 2 0 same
3 4 0 other
4 7 0 same
5 9 0 other
6 11 0 same
7 13 0 same
8 15 0 same
9 17 0 other
10 19 0 same
11 22 31 other" | while read -r scene position row first; do
  "$render" --data "$data" --scene "$scene" --frames > scene.txt
  lines scene.txt | awk '$4 > 0 && $4 != scene { scene = $4; print $2, $3, $4, $5 }' > starts.txt
  set -- $(head -n 1 starts.txt)
  [ "$3" = "$scene" ] && [ "$1" = "$position" ] && [ "$2" = "$row" ] ||
    { echo "--scene $scene began with scene $3 at position $1 row $2, not at $position row $row"; exit 1; }
  [ "$(cut -d' ' -f3 starts.txt | tr '\n' ' ')" = "$(seq -s ' ' "$scene" 11) " ] ||
    { echo "--scene $scene ran scenes $(cut -d' ' -f3 starts.txt | tr '\n' ' ')"; exit 1; }
  set -- $(lines scene.txt | tail -n 1)
  [ "$2" -eq 22 ] && [ "$3" -ge 32 ] || { echo "--scene $scene ended at position $2 row $3"; exit 1; }
  if [ "$first" = same ]; then
    want=$(awk -v s="$scene" '$3 == s { print $4 }' whole-starts.txt)
    got=$(head -n 1 starts.txt | cut -d' ' -f4)
    [ "$got" = "$want" ] || { echo "--scene $scene: first frame $got, the whole show's $want"; exit 1; }
  fi
  if grep -q "E S C   EXIT" scene.txt; then echo "--scene $scene: Esc line without Esc"; exit 1; fi
done
echo "--scene 1..11 each started where its scene comes in and ran on to the end"
