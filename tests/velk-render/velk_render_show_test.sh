#!/bin/sh
# The whole show with our own data (directory 2) on the virtual machine: every scene comes in at
# the song position where the one before it ends, the dissolve runs under the song's last A minor
# (position 22 from row 32) and the end screen has no Esc line; its WAV, its video (70 frames per
# second, one per refresh, the show's length, with the song) and its contact sheet (a picture per
# second) come with it. Then Esc in the middle of each scene ends the show there with the Esc
# line, except in the dissolve, which reads no key.
set -eu
render=$1
data=$2
work=$3
rm -rf "$work" && mkdir -p "$work" && cd "$work"
if command -v ffmpeg > /dev/null && command -v ffprobe > /dev/null; then video="--video show.mkv --video-size 320x200"; else video=""; fi
# shellcheck disable=SC2086
"$render" --data "$data" --frames --wav show.wav --contact-sheet sheet.png $video > show.txt 2> err.txt
grep -q "E S C   EXIT" show.txt && { echo "Esc line without Esc"; exit 1; }
[ ! -s err.txt ] || { cat err.txt; echo "standard error, not a terminal, was written to"; exit 1; }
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

# Every refresh's samples: the refresh after the last frame line is the dissolve's last pass,
# drawn but never presented before the show returns to text mode.
refreshes=$(( ($(wc -c < show.wav) - 44) / 2520 ))
[ "$refreshes" -eq $(($1 + 1)) ] || { echo "$refreshes refreshes of audio, the last frame at $1"; exit 1; }
if [ -n "$video" ]; then
  got=$(ffprobe -v error -select_streams v:0 -count_packets -of csv=p=0 \
    -show_entries stream=width,height,sample_aspect_ratio,display_aspect_ratio,r_frame_rate,nb_read_packets show.mkv)
  [ "$got" = "320,200,5:6,4:3,70/1,$refreshes" ] || { echo "video: $got"; exit 1; }
  streams=$(ffprobe -v error -show_entries stream=codec_type -of csv=p=0 show.mkv | sort | tr '\n' ' ')
  [ "$streams" = "audio video " ] || { echo "streams: $streams"; exit 1; }
  duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 show.mkv)
  awk -v d="$duration" -v r="$refreshes" 'BEGIN { exit !(d - r / 70 < 0.05 && r / 70 - d < 0.05) }' ||
    { echo "a video of $duration s for a show of $refreshes refreshes"; exit 1; }
fi
# One cell per whole second the show reached, ten to a row: 324 by 215 pixels each, 4 around.
rows=$(( ($1 / 70 + 1 + 9) / 10 ))
size=$(od -An -tu1 -j16 -N8 sheet.png | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 "x" $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }')
[ "$size" = "3244x$((4 + 215 * rows))" ] || { echo "contact sheet of $rows rows: $size"; exit 1; }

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
