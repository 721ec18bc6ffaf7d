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

# extract --png: a 256-colour PCX becomes a PNG; the kinds other programs write (1 or 4 bits per
# pixel, 16 colours in four planes, 24 bits in three) get none, each with a line saying why; the
# entries themselves are extracted and the status stays 0.
# pcx FILE BITS PLANES: a 16x8 PCX header of that kind, then coded pixels and a palette.
pcx() {
  { printf '\012\005\001'; printf "\\$(printf %03o "$2")"; printf '\000\000\000\000\017\000\007\000'
    head -c 53 /dev/zero; printf "\\$(printf %03o "$3")\020\000"; head -c 60 /dev/zero
    head -c 2000 /dev/zero; printf '\014'; head -c 768 /dev/zero; } > "$1"
}
mkdir "$work/kinds"
pcx "$work/kinds/indexed.pcx" 8 1
pcx "$work/kinds/mono.pcx" 1 1
pcx "$work/kinds/nibbles.pcx" 4 1
pcx "$work/kinds/planes.pcx" 1 4
pcx "$work/kinds/true.pcx" 8 3
"$tool" pack "$work/kinds" "$work/kinds.dat"
"$tool" extract "$work/kinds.dat" "$work/out" --png 2> "$work/kinds-error" || { cat "$work/kinds-error"; echo "extract --png: status $?"; exit 1; }
[ "$(ls "$work/out" | tr '\n' ' ')" = "indexed.pcx indexed.pcx.png mono.pcx nibbles.pcx planes.pcx true.pcx " ] ||
  { echo "extract --png gave: $(ls "$work/out")"; exit 1; }
for kind in "mono.pcx: no PNG: a PCX of 1 bit per pixel in 1 plane" "nibbles.pcx: no PNG: a PCX of 4 bits per pixel in 1 plane" \
            "planes.pcx: no PNG: a PCX of 1 bit per pixel in 4 planes" "true.pcx: no PNG: a PCX of 8 bits per pixel in 3 planes"; do
  grep -q "$kind; only 256-colour pictures (8 bits, 1 plane) are converted" "$work/kinds-error" ||
    { cat "$work/kinds-error"; echo "no line for $kind"; exit 1; }
done
[ "$(wc -l < "$work/kinds-error")" -eq 4 ] || { cat "$work/kinds-error"; echo "more than the four lines"; exit 1; }
echo "velk-data build, preview and extract --png: ok"
