#!/bin/sh
# Damaged data with velk-render (1), velk-data (2) and our data (3), in a fresh directory (4): the
# show plays as it always did (status 0, the same frames as before the notes: black where a picture
# is missing), and standard error says once per file what was wrong with it.
set -u
render=$1
data_tool=$2
data=$3
work=$4
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
fail() { echo "$*"; exit 1; }
# play DIR: the frame lines of the whole show in DIR, its notes in DIR/err.txt.
play() {
  "$render" --data "$1" --frames > "$1/frames.txt" 2> "$1/err.txt" || { cat "$1/err.txt"; fail "$1: status $?"; }
}
one_note_a_file() {
  [ -z "$(cut -d: -f2 "$1/err.txt" | sort | uniq -d)" ] || { cat "$1/err.txt"; fail "$1: a file noted twice"; }
}
mkdir none random cut loose
for d in none random cut loose; do cp "$data/velk.s3m" "$d/"; done

# No velk.dat at all: every file may be loose on disk, none is, and that is no damage.
play none
[ ! -s none/err.txt ] || { cat none/err.txt; fail "no archive: notes"; }

# Random bytes: no archive, so the pictures are looked for loose, and are not there either.
head -c 4000 /dev/urandom | tr 't' 'x' > random/velk.dat
play random
head -n 1 random/err.txt | grep -qx 'velk: velk.dat: not an archive (no "tAAt" signature); pictures are read from the working directory' ||
  { cat random/err.txt; fail "random velk.dat: no archive note first"; }
grep -qx 'velk: lens.pcx: not in the archive or the working directory; the scene shows black' random/err.txt ||
  { cat random/err.txt; fail "random velk.dat: no note on lens.pcx"; }
one_note_a_file random
cmp -s random/frames.txt none/frames.txt || fail "random velk.dat: other frames than with no archive"

# Cut short: the entries the cut leaves whole play as before, the others are noted.
head -c 300000 "$data/velk.dat" > cut/velk.dat
play cut
grep -q '^velk: lens.pcx: damaged (the archive holds [0-9]* of its [0-9]* bytes); the scene shows black where it falls short$' cut/err.txt ||
  { cat cut/err.txt; fail "cut velk.dat: no note on lens.pcx"; }
grep -q 'loader.pcx\|glimso.pcx' cut/err.txt && fail "cut velk.dat: whole entries noted"
one_note_a_file cut

# A damaged picture given loose: lens.pcx taken out of the archive, its coded pixels cut short.
"$data_tool" extract "$data/velk.dat" entries > /dev/null || fail "cannot extract"
head -c 3000 entries/lens.pcx > loose/lens.pcx
rm entries/lens.pcx
"$data_tool" pack entries loose/velk.dat > /dev/null || fail "cannot pack"
play loose
grep -qx 'velk: lens.pcx: damaged (its pixels end after [0-9]* of 64000 bytes); the scene shows black where it falls short' loose/err.txt ||
  { cat loose/err.txt; fail "a damaged lens.pcx: no note"; }
[ "$(wc -l < loose/err.txt)" -eq 1 ] || { cat loose/err.txt; fail "a damaged lens.pcx: more than its note"; }
echo "damaged data: the show played on, each file noted once ($(cat random/err.txt cut/err.txt loose/err.txt | wc -l) notes)"
