#!/bin/sh
# velk --scene 7 --data (3) in an X window with silent audio, from an empty directory (4): the
# balls show first. F12 is pressed until a screenshot is mostly blue (the loading screen is a
# narrow band); that one must show only colours that velk-render (2) shows in the balls scene
# (the tunnel before it, blue as well, has a palette of its own). Then Esc ends the show.
set -u
. "$(dirname "$0")/window_keys.sh"
velk=$1
render=$2
data=$3
work=$4
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
# The balls scene's colours: the picture at every tenth refresh while scene 7 runs.
"$render" --data "$data" --scene 7 --frames --png reference --every 10 > reference.txt || exit 1
frames=$(grep -E '^[0-9]+ [0-9]+ [0-9]+ 7 ' reference.txt | awk '$1 % 10 == 0 { printf "reference/frame-%06d.png ", $1 }')
for frame in $frames; do convert "$frame" -unique-colors -depth 8 txt:-; done | grep -o '#[0-9A-F]*' | sort -u > balls.colours
# The share of a shot's pixels in the balls' colours, and the share that is clearly blue.
known() {
  convert "$1" -depth 8 -format %c histogram:info:- | awk 'BEGIN { while ((getline c < "balls.colours") > 0) balls[c] = 1 }
    { n = $1 + 0; total += n; if (match($0, /#[0-9A-F]+/) && (substr($0, RSTART, RLENGTH) in balls)) hit += n }
    END { printf "%.3f", hit / total }'
}
blue() { convert "$1" -fx '(b > r + 0.15 && b > g) ? 1 : 0' -format '%[fx:mean]' info:; }

"$velk" --data "$data" --scene 7 > out.txt 2> err.txt &
pid=$!
wait_for_window "$pid"
seen=""
wrong=0
tries=0
while [ -z "$seen" ] && kill -0 "$pid" 2> /dev/null && [ "$tries" -lt 120 ]; do
  in_window "$pid" key F12
  tries=$((tries + 1))
  sleep 0.5
  for shot in velk-shot-[0-9][0-9][0-9].png; do
    [ -f "$shot" ] && [ ! -f "$shot.checked" ] || continue
    touch "$shot.checked"
    share=$(blue "$shot")
    # The first picture past loading decides: the scene before would be blue as well.
    awk -v b="$share" 'BEGIN { exit !(b > 0.4) }' || continue
    ours=$(known "$shot")
    seen="$shot ($ours in the balls' colours, $share blue)"
    awk -v k="$ours" 'BEGIN { exit !(k > 0.95) }' || wrong=1
  done
done
press_until_end "$pid" Escape
[ "$status" -eq 0 ] || { echo "velk exited with $status"; cat err.txt; exit 1; }
[ -n "$seen" ] || { echo "no screenshot showed a scene"; ls; exit 1; }
[ "$wrong" -eq 0 ] || { echo "the first scene shown was not the balls: $seen"; exit 1; }
[ "$(identify -format '%w %h' "${seen%% *}")" = "320 200" ] || { echo "the shot is not the 320x200 picture"; exit 1; }
echo "velk --scene 7 showed the balls: $seen"
