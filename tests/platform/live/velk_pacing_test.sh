#!/bin/sh
# The window paced on a simulated display (VELK_DISPLAY_HZ) with our data (directory 2), in a
# fresh directory (3), its log (VELK_PACING_LOG) checked by pacing-check (4): at 60 Hz nearest
# and at 144 Hz blend through the gentle view, at least ten seconds of show each, of which 99 %
# of the display refreshes show what the scheduler asks, on time. The rest is the machine's: a
# display refresh passes unpresented when the main thread wakes a whole display refresh late, or
# shows the picture before the one due when the show's pass for it is not done in time.
set -u
velk=$1
data=$2
base=$3
check=$4
here=$(dirname "$0")
for run in "60 nearest" "144 blend --gentle"; do
  # shellcheck disable=SC2086
  set -- $run
  hz=$1 motion=$2
  shift 2
  export VELK_DISPLAY_HZ="$hz" VELK_PACING_LOG="$base/pacing-$hz.csv"
  set -- "$velk" "$data" "$base/$hz" --motion "$motion" "$@"
  . "$here/start_velk.sh"
  # From the window's opening: loading, then the show; the log is written as velk ends.
  sleep 25
  kill -TERM "$pid"
  wait "$pid"
  status=$?
  [ "$status" -eq 143 ] || { echo "velk ended with $status at $hz Hz"; cat err.txt; exit 1; }
  lines=$(($(wc -l < "$base/pacing-$hz.csv") - 1))
  [ "$lines" -ge $((hz * 10)) ] || { echo "$lines display refreshes at $hz Hz: less than ten seconds of show"; exit 1; }
  "$check" "$hz" "$motion" 0.99 "$base/pacing-$hz.csv" || exit 1
done
