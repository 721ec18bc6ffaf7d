#!/bin/sh
# CPU use of a playing velk, thread by thread: runs velk with our data on an Xvfb screen of
# 1920x1080 (so the window opens at 1280x960), waits until FROM seconds after its window opened
# (loading takes a few), reads each thread's CPU time from /proc over SECONDS, and ends the show.
# Repeats RUNS times and prints, per thread name, the median share of one core. Threads of one
# pool (llvmpipe-0, llvmpipe-1...) add up as one (llvmpipe-*); "process" is the whole process,
# "show" all of it but Mesa's rasterizer threads, "X server" the Xvfb process that displays it.
# usage: bench/velk-threads.sh [-s SECONDS] [-r RUNS] [-f FROM] [-b BUILD_DIR]
#        (defaults: 20 s, 5 runs, from 6 s, build)
# The environment passes through: SDL_AUDIODRIVER (default dummy), SDL_RENDER_DRIVER,
# VELK_PRESENT...; VELK_ARGS are velk's arguments (VELK_ARGS=--gentle).
set -eu
seconds=20
runs=5
from=6
build=build
while getopts s:r:f:b: option; do
  case $option in
  s) seconds=$OPTARG ;;
  r) runs=$OPTARG ;;
  f) from=$OPTARG ;;
  b) build=$OPTARG ;;
  *) exit 2 ;;
  esac
done
build=$(cd "$build" && pwd)
[ -x "$build/velk" ] && [ -f "$build/data/velk.dat" ] || { echo "build first: no $build/velk or data" >&2; exit 1; }
command -v Xvfb > /dev/null && command -v xdotool > /dev/null || { echo "needs Xvfb and xdotool" >&2; exit 1; }
work=$(mktemp -d)
server=""
velk=""
cleanup() {
  [ -n "$velk" ] && kill "$velk" 2> /dev/null
  [ -n "$server" ] && kill "$server" 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cp "$build/data/velk.dat" "$build/data/velk.s3m" "$work"
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3> "$work/display" 2> /dev/null &
server=$!
read -r display < "$work/display"
export DISPLAY=":$display" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" VELK_CLOCK=steady
ticks=$(getconf CLK_TCK)

# Lines "TID NAME TICKS" for every thread of process $1.
threadTimes() {
  for task in /proc/"$1"/task/*; do
    # comm may hold spaces: the times follow the closing parenthesis.
    stat=$(cat "$task/stat" 2> /dev/null) || continue
    name=$(cat "$task/comm" 2> /dev/null | tr ' ' '_')
    echo "${task##*/} $name $(echo "${stat##*) }" | awk '{ print $12 + $13 }')"
  done
}

# User and system ticks of process $1.
processTime() {
  stat=$(cat /proc/"$1"/stat)
  echo "${stat##*) }" | awk '{ print $12 + $13 }'
}

for run in $(seq "$runs"); do
  (cd "$work" && exec "$build/velk" ${VELK_ARGS:-} > /dev/null 2> "$work/err") &
  velk=$!
  timeout 60 xdotool search --sync --pid "$velk" --name '^velk$' > /dev/null || { echo "no velk window" >&2; exit 1; }
  sleep "$from"
  threadTimes "$velk" > "$work/before"
  echo "$server X_server $(processTime "$server")" >> "$work/before"
  sleep "$seconds"
  threadTimes "$velk" > "$work/after"
  echo "$server X_server $(processTime "$server")" >> "$work/after"
  kill "$velk" 2> /dev/null || echo "velk ended before the measurement did" >&2
  wait "$velk" 2> /dev/null || true
  # One line per thread name and run: NAME SHARE (percent of one core); threads of one name add up.
  awk -v pid="$velk" -v s="$seconds" -v hz="$ticks" '
    NR == FNR { before[$1] = $3; next }
    { name = ($1 == pid) ? "main" : $2
      sub(/-[0-9]+$|[$][0-9]+$/, "-*", name)  # a pool of workers counts as one
      use[name] += $3 - before[$1]
      if (name == "X_server") next
      total += $3 - before[$1]
      if (name !~ /^(llvmpipe|softpipe)/) show += $3 - before[$1] }
    END { for (n in use) printf "%s %.2f\n", n, 100 * use[n] / s / hz
          printf "process %.2f\nshow %.2f\n", 100 * total / s / hz, 100 * show / s / hz }
  ' "$work/before" "$work/after" >> "$work/shares"
  velk=""
done

echo "median share of one core over $seconds s, $runs runs (% of a core); threads of one name added up"
sort -k1,1 -k2,2g "$work/shares" | awk '
  function flush() { if (n) printf "%-16s %7.2f   (min %.2f, max %.2f, %d runs)\n", name, v[int((n + 1) / 2)], v[1], v[n], n }
  $1 != name { flush(); name = $1; n = 0 }
  { v[++n] = $2 }
  END { flush() }'
