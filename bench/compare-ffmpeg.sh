#!/bin/sh
# Times our PCX and FLC decoding against ffmpeg's decoders on the same files, end to end: ffmpeg
# demuxes and decodes into its null muxer; ours opens, decodes every frame (and the palette) and
# closes. Prints the time per frame of each and the ratio; each figure is the median of 5 runs.
# usage: bench/compare-ffmpeg.sh [BUILD_DIR]   (default: build)
set -eu
build=${1:-build}
timer="$build/bench/data-timer"
[ -x "$timer" ] || { echo "no $timer: build first" >&2; exit 1; }
command -v ffmpeg >/dev/null || { echo "ffmpeg not installed" >&2; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$timer" write "$dir"

median() { sort -g | sed -n 3p; }

# Seconds per frame of ffmpeg on FILE with LOOPS extra passes over it.
ffmpeg_per_frame() {
  for run in 1 2 3 4 5; do
    ffmpeg -hide_banner -nostdin -benchmark -stream_loop "$2" -i "$1" -f null - 2>&1 | tr '\r' '\n' |
      awk '/^frame=/ { sub(/^frame= */, ""); frames = $1 } /rtime=/ { sub(/.*rtime=/, ""); sub(/s.*/, ""); t = $0 }
           END { printf "%.9f\n", t / frames }'
  done | median
}

# Seconds per frame of ours: KIND (pcx or flc) on FILE, REPEATS passes.
ours_per_frame() {
  for run in 1 2 3 4 5; do
    "$timer" "$1" "$2" "$3" | awk '{ printf "%.9f\n", $2 / $1 }'
  done | median
}

printf '%-32s %14s %14s %8s\n' "file" "ffmpeg us/frame" "ours us/frame" "ratio"
compare() {  # KIND FILE FFMPEG_LOOPS OUR_REPEATS
  theirs=$(ffmpeg_per_frame "$dir/$2" "$3")
  ours=$(ours_per_frame "$1" "$dir/$2" "$4")
  awk -v f="$2" -v a="$theirs" -v b="$ours" 'BEGIN { printf "%-32s %14.2f %14.2f %7.1fx\n", f, a * 1e6, b * 1e6, a / b }'
}
compare pcx picture640.pcx 399 400
compare flc plasma144.flc 49 50
compare flc boxes144.flc 49 50
compare flc plasma320.flc 39 40
