#!/bin/sh
# velk-render (1) in a fresh directory (2) with the tests' song from the fixture program (3): the
# WAV holds whole refreshes of samples (630 at 44,100 Hz), at least up to the last frame line's
# refresh, and is the same on every run (tests/velk-render compares it with the audio the virtual
# back end played); with ffmpeg installed, --video writes a file with the pictures and the song.
set -eu
render=$1
work=$2
rm -rf "$work" && mkdir -p "$work" && cd "$work"
"$3" velk.s3m
"$render" --frames --wav a.wav --esc-at 700 > a.txt
"$render" --wav b.wav --esc-at 700 > /dev/null
cmp a.wav b.wav || { echo "the audio differs between two runs"; exit 1; }
last=$(grep -E '^[0-9]+ [0-9]+ [0-9]+ [0-9]+ [0-9a-f]{16}$' a.txt | tail -1 | cut -d' ' -f1)
bytes=$(wc -c < a.wav)
refreshes=$(((bytes - 44) / 2520))
[ "$bytes" -eq $((44 + 2520 * refreshes)) ] && [ "$refreshes" -ge "${last:-0}" ] ||
  { echo "$bytes bytes of WAV, last frame line at refresh ${last:-none}"; exit 1; }
[ "$(head -c 4 a.wav)" = RIFF ] || { echo "no RIFF header"; exit 1; }
if "$render" --wav /no/such/directory/a.wav 2> err.txt > /dev/null; then echo "unwritable WAV accepted"; exit 1; fi
# The video, as ffprobe sees it: 70 frames per second, one per refresh of the WAV, the same length
# as the WAV, with the song; 960x720 by default, 320x200 shown at 4:3, or another 4:3 size.
video() { ffprobe -v error -select_streams v:0 -count_packets -of csv=p=0 \
  -show_entries stream=width,height,sample_aspect_ratio,display_aspect_ratio,r_frame_rate,nb_read_packets "$1"; }
if [ "$refreshes" -gt 0 ] && command -v ffmpeg > /dev/null && command -v ffprobe > /dev/null; then
  "$render" --video show.mkv --esc-at 700 > /dev/null
  streams=$(ffprobe -v error -show_entries stream=codec_type -of csv=p=0 show.mkv | sort | tr '\n' ' ')
  [ "$streams" = "audio video " ] || { echo "streams: $streams"; exit 1; }
  [ "$(video show.mkv)" = "960,720,1:1,4:3,70/1,$refreshes" ] || { echo "video: $(video show.mkv)"; exit 1; }
  duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 show.mkv)
  awk -v d="$duration" -v r="$refreshes" 'BEGIN { exit !(d - r / 70 < 0.05 && r / 70 - d < 0.05) }' ||
    { echo "a video of $duration s for $refreshes refreshes"; exit 1; }
  [ ! -e show.mkv.pictures.mkv ] && [ ! -e show.mkv.audio.wav ] || { echo "temporary files left"; exit 1; }
  "$render" --video small.mp4 --video-size 320x200 --esc-at 140 > /dev/null
  case $(video small.mp4) in 320,200,5:6,4:3,70/1,*) ;; *) echo "320x200 video: $(video small.mp4)"; exit 1 ;; esac
  "$render" --video big.mkv --video-size 1600x1200 --esc-at 70 > /dev/null
  case $(video big.mkv) in 1600,1200,1:1,4:3,70/1,*) ;; *) echo "1600x1200 video: $(video big.mkv)"; exit 1 ;; esac
fi
echo "velk-render wrote $refreshes refreshes of audio ($bytes bytes), the same on every run, and its videos"
