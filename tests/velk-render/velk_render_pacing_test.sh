#!/bin/sh
# velk-render (1) in a fresh directory (2) with the tests' song from the fixture program (3),
# checked by pacing-check (4): the song's fifteen seconds of show on displays of ten rates, nearest and blend,
# shown as the rates allow at every display refresh; the report's lines one per display refresh
# from 0, at k/HZ seconds, covering the show; with ffmpeg, a 60 fps video as long as the show
# within a frame, its sound ending with its pictures.
set -eu
render=$1
work=$2
check=$4
rm -rf "$work" && mkdir -p "$work" && cd "$work"
"$3" velk.s3m
fail() { echo "$*"; exit 1; }

"$render" --wav show.wav --esc-at 2100 > /dev/null 2>&1
refreshes=$((($(wc -c < show.wav) - 44) / 2520))
for hz in 50 59.94 60 70.086 75 100 120 144 165 240; do
  for motion in nearest blend; do
    "$render" --display-hz "$hz" --motion "$motion" --pacing-report "$hz-$motion.csv" --esc-at 2100 > /dev/null 2>&1
    "$check" "$hz" "$motion" 1 "$hz-$motion.csv" || fail "$hz Hz, $motion"
    # Every display refresh that begins before the show's end, numbered from 0 at k/HZ seconds.
    awk -F, -v hz="$hz" -v r="$refreshes" 'NR > 1 {
        if ($1 != NR - 2 || $2 - ($1 / hz) > 1e-6 || ($1 / hz) - $2 > 1e-6) { print "line " NR ": " $0; exit 1 }
        last = $1 }
      END { if (last * 70 / hz >= r || (last + 1) * 70 / hz < r) { print "last display refresh " last; exit 1 } }' \
      "$hz-$motion.csv" || fail "$hz Hz, $motion: the report's lines"
  done
  # A still picture stays sharp under blend: the loading screen, refresh 0, is shown alone.
  head -n 2 "$hz-blend.csv" | tail -n 1 | grep -q '^0,0.000000,0,' || fail "$hz Hz, blend: the first line"
done
for bad in "--display-hz 60" "--pacing-report p.csv" "--display-hz 0 --pacing-report p.csv" \
           "--display-hz 60x --pacing-report p.csv" "--motion smooth" "--video-fps 60"; do
  # shellcheck disable=SC2086
  if "$render" $bad --esc-at 0 > /dev/null 2>&1; then fail "velk-render $bad was accepted"; fi
done

if command -v ffmpeg > /dev/null && command -v ffprobe > /dev/null; then
  "$render" --video show.mkv --video-fps 60 --motion blend --esc-at 2100 > /dev/null 2>&1
  video=$(ffprobe -v error -select_streams v:0 -count_packets -of csv=p=0 -show_entries stream=r_frame_rate,nb_read_packets show.mkv)
  frames=$(awk -v r="$refreshes" 'BEGIN { f = r * 60 / 70; print (f == int(f)) ? f : int(f) + 1 }')
  [ "$video" = "60/1,$frames" ] || fail "60 fps video of $refreshes refreshes: $video"
  # Each stream's length against the show's: within one picture.
  for stream in v a; do
    length=$(ffprobe -v error -select_streams "$stream:0" -show_entries stream_tags=DURATION -of csv=p=0 show.mkv)
    awk -v l="$length" -v r="$refreshes" 'BEGIN { split(l, p, ":"); s = p[1] * 3600 + p[2] * 60 + p[3]
      exit !(s - r / 70 <= 1 / 60 && r / 70 - s <= 1 / 60) }' || fail "stream $stream lasts $length for $refreshes refreshes"
  done
fi
echo "velk-render paced $refreshes refreshes onto ten display rates, nearest and blend"
