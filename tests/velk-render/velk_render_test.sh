#!/bin/sh
# velk-render (1) in a fresh directory (2) with the tests' song from the fixture program (3):
# frame lines, PNG frames of a chosen range, a contact sheet, the end screen; a song that never
# gets where the scenes wait ends the show as Esc would, and so does --max-refreshes, each with one
# line on standard error; the progress line shows on a terminal and nowhere else.
set -eu
render=$1
work=$2
song=$3
rm -rf "$work" && mkdir -p "$work" && cd "$work"
"$song" velk.s3m
frame_lines() { grep -E '^[0-9]+ [0-9]+ [0-9]+ [0-9]+ [0-9a-f]{16}$' "$1" || true; }
last_refresh() { frame_lines "$1" | tail -n 1 | cut -d' ' -f1; }
fail() { echo "$*"; exit 1; }

"$render" --frames --png frames --esc-at 0 > out.txt 2> err.txt
[ -n "$(frame_lines out.txt)" ] || { cat out.txt; fail "no frame lines"; }
grep -q "E S C   EXIT" out.txt || fail "no Esc line"
[ -s frames/frame-000000.png ] || fail "no PNG frame"
[ ! -s err.txt ] || { cat err.txt; fail "standard error, not a terminal, was written to"; }
"$render" --help > help.txt
grep -q "^Usage: velk-render" help.txt && grep -q "XXH3-64" help.txt || fail "--help does not name the hash"
for bad in "--pass-cost 0" "--from 5" "--png p --from 9 --to 5" "--video-size 640x400 --video v.mkv" \
           "--video-size 960x720" "--max-refreshes x" "--frames=yes" "--nonsense"; do
  # shellcheck disable=SC2086
  if "$render" $bad > /dev/null 2> err.txt; then fail "velk-render $bad was accepted"; fi
  # One line saying what is wrong, one pointing at --help: not the whole usage.
  [ "$(wc -l < err.txt)" -eq 2 ] && tail -n 1 err.txt | grep -qx "Try 'velk-render --help'." ||
    { cat err.txt; fail "velk-render $bad: not a short error"; }
done
"$render" --version | grep -qx "velk-render [0-9.]*" || fail "--version"

# PNG frames named by their refresh: --from and --to are both inclusive, --every counts refreshes
# from --from on; a range of one refresh at either end writes that refresh's picture.
"$render" --frames --png range --from 50 --to 90 --every 10 --esc-at 300 > range.txt
got=$(ls range | tr '\n' ' ')
[ "$got" = "frame-000050.png frame-000060.png frame-000070.png frame-000080.png frame-000090.png " ] ||
  fail "PNG frames of refreshes 50..90, every 10th: $got"
for edge in 50 90; do
  "$render" --png "edge-$edge" --from "$edge" --to "$edge" --esc-at 300 > /dev/null
  [ "$(ls "edge-$edge")" = "$(printf 'frame-%06d.png' "$edge")" ] || fail "--from $edge --to $edge: $(ls "edge-$edge")"
  cmp -s "edge-$edge/frame-0000$edge.png" "range/frame-0000$edge.png" || fail "refresh $edge: not the same picture"
done

# --max-refreshes 300: the show ends as Esc would at refresh 300 (the last frame at 299), one line
# on standard error; the contact sheet has seconds 0 to 280, five cells in a row of ten.
"$render" --frames --max-refreshes 300 --contact-sheet sheet.png > max.txt 2> max-err.txt
[ "$(last_refresh max.txt)" = 299 ] || fail "--max-refreshes 300: last frame at $(last_refresh max.txt)"
grep -q "E S C   EXIT" max.txt || fail "--max-refreshes: no Esc line"
[ "$(wc -l < max-err.txt)" -eq 1 ] && grep -q "refresh 300 reached (--max-refreshes)" max-err.txt ||
  { cat max-err.txt; fail "--max-refreshes: not one line on standard error"; }
size=$(od -An -tu1 -j16 -N8 sheet.png | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 "x" $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }')
[ "$(head -c 4 sheet.png | tail -c 3)" = PNG ] && [ "$size" = 3244x219 ] ||
  fail "contact sheet of 5 seconds: $size"

# A one-pattern song never reaches position 1, where the first scene waits: the show ends as Esc
# would once the song has played to its end (64 rows of 8.4 refreshes) and starts over.
mkdir once && "$song" once/velk.s3m 1
"$render" --data once --frames > once.txt 2> once-err.txt || fail "the one-pattern song: status $?"
[ "$(wc -l < once-err.txt)" -eq 1 ] || { cat once-err.txt; fail "the one-pattern song: not one line on standard error"; }
looped=$(sed -n 's/.*the song played to its end and started over at refresh \([0-9]*\) before the show ended.*/\1/p' once-err.txt)
[ -n "$looped" ] && [ "$looped" -ge 530 ] && [ "$looped" -le 545 ] || { cat once-err.txt; fail "no loop line"; }
[ "$(last_refresh once.txt)" -lt "$looped" ] && grep -q "E S C   EXIT" once.txt ||
  fail "the one-pattern song: last frame at $(last_refresh once.txt) after the loop at $looped, or no Esc line"

# On a terminal (script's pseudo-terminal): the progress line, full at the end.
if command -v script > /dev/null; then
  script -qec "'$render' --max-refreshes 300 > /dev/null" /dev/null < /dev/null > tty.txt
  grep -q "\[##############################\] 300/300 refreshes  scene 1" tty.txt ||
    { cat -v tty.txt; fail "no progress line on a terminal"; }
fi
echo "velk-render printed $(frame_lines out.txt | wc -l) frame lines; PNG range, contact sheet, song end and bound all right"
