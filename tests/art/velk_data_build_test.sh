#!/bin/sh
# velk-data build: velk.dat with the fifteen entries and velk.s3m, the same bytes on every run and
# the same as the build's own data; preview: a PNG; a folder that cannot be made: a message.
set -eu
tool=$1
work=$2
builtData=$3
rm -rf "$work"
mkdir -p "$work"
"$tool" build "$work/first" 2> "$work/steps"
# Not silent for its seconds: a line as it starts and for each file written.
[ "$(sed 's/ in .*//' "$work/steps" | tr '\n' '|')" = "velk-data: making the pictures, the animations and the song|velk-data: wrote $work/first/velk.dat|velk-data: wrote $work/first/velk.s3m|" ] ||
  { cat "$work/steps"; echo "velk-data build did not say its steps"; exit 1; }
"$tool" build "$work/second"
for f in velk.dat velk.s3m; do
    cmp "$work/first/$f" "$work/second/$f"
    cmp "$work/first/$f" "$builtData/$f"
done
entries=$("$tool" list "$work/first/velk.dat" | tail -n +2 | wc -l)
[ "$entries" -eq 15 ] || { echo "expected 15 entries, listed $entries"; exit 1; }
ls "$work/first" | sort | tr '\n' ' ' | grep -qx "velk.dat velk.s3m " || { echo "left behind: $(ls "$work/first")"; exit 1; }
"$tool" preview "$work/sheet.png"
[ "$(head -c 8 "$work/sheet.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || { echo "no PNG"; exit 1; }
if "$tool" build /proc/velk-cannot-be-made 2>"$work/error"; then
    echo "a build into /proc succeeded"
    exit 1
fi
grep -q "cannot create" "$work/error"
echo "velk-data build and preview: ok"
