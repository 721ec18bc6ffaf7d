#!/bin/sh
# Times our PCX and FLC decoding against ffmpeg's decoders on the same files, two ways:
#   end to end: ffmpeg's -benchmark rtime (demuxing from the page cache, decoding, the null
#     muxer) against data-timer's whole run (ours opens, reads and decodes every frame through
#     the calls the show makes, and reads the palette of each picture);
#   decoder: the sum of ffmpeg's per-call decode_video times (-benchmark_all: its decoder alone,
#     on packets already in memory) against the time in pcxLoadPixels (which reads its file as it
#     goes) or in flcNextFrame (which decodes from memory).
# The four measurements take turns, five rounds; each figure is the median of its five, in
# microseconds per frame. Other work on the machine makes single figures noisy; the turns keep
# both sides under the same load.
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

# ffmpeg on FILE with LOOPS extra passes: "END_TO_END DECODER" seconds per frame. The two runs
# are separate because printing every call's time slows the whole run down.
ffmpeg_per_frame() {
  rtime=$(ffmpeg -hide_banner -nostdin -benchmark -stream_loop "$2" -i "$1" -f null - 2>&1 | tr '\r' '\n' |
    awk '/^frame=/ { sub(/^frame= */, ""); frames = $1 } /rtime=/ { sub(/.*rtime=/, ""); sub(/s.*/, ""); t = $0 }
         END { printf "%.9f\n", t / frames }')
  decoder=$(ffmpeg -hide_banner -nostdin -benchmark_all -stream_loop "$2" -i "$1" -f null - 2>&1 | tr '\r' '\n' |
    awk '/^frame=/ { sub(/^frame= */, ""); frames = $1 } /real decode_video/ { us += $6 }
         END { printf "%.9f\n", us / 1e6 / frames }')
  echo "$rtime $decoder"
}

# Ours: KIND (pcx or flc) on FILE, REPEATS passes: "END_TO_END DECODER" seconds per frame.
ours_per_frame() {
  "$timer" "$1" "$2" "$3" | awk '{ printf "%.9f %.9f\n", $2 / $1, $3 / $1 }'
}

printf '%-16s %28s %28s\n' "" "end to end (us/frame)" "decoder (us/frame)"
printf '%-16s %9s %9s %8s %9s %9s %8s\n' "file" "ffmpeg" "ours" "ratio" "ffmpeg" "ours" "ratio"
compare() {  # KIND FILE FFMPEG_LOOPS OUR_REPEATS
  : > "$dir/theirs" && : > "$dir/ours"
  for run in 1 2 3 4 5; do
    ffmpeg_per_frame "$dir/$2" "$3" >> "$dir/theirs"
    ours_per_frame "$1" "$dir/$2" "$4" >> "$dir/ours"
  done
  a=$(cut -d' ' -f1 "$dir/theirs" | median) b=$(cut -d' ' -f1 "$dir/ours" | median)
  c=$(cut -d' ' -f2 "$dir/theirs" | median) d=$(cut -d' ' -f2 "$dir/ours" | median)
  awk -v f="$2" -v a="$a" -v b="$b" -v c="$c" -v d="$d" \
    'BEGIN { printf "%-16s %9.2f %9.2f %7.1fx %9.2f %9.2f %7.1fx\n", f, a * 1e6, b * 1e6, a / b, c * 1e6, d * 1e6, c / d }'
}
compare pcx picture640.pcx 399 400
compare flc plasma144.flc 49 50
compare flc boxes144.flc 49 50
compare flc plasma320.flc 39 40
