#!/bin/sh
# velk-data.exe and velk-render.exe under Wine against the native programs: what every cross
# build's are held to (tests/cross/same_as_native.sh); a Windows path with backslashes for
# --data; a directory given as the song ends with the same report as natively; names that Windows
# would take for a drive, a stream or a device are refused; a rewrite replaces the file whole.
# Arguments: with-wine, its Wine prefix, the Windows build, the native build, a work directory.
set -eu
withWine=$1
prefix=$2
windows=$3
native=$4
work=$5
. "$(dirname "$(realpath "$0")")/../cross/same_as_native.sh"
rm -rf "$work" && mkdir -p "$work" && cd "$work"
wine() { "$withWine" "$prefix" "$@"; }
data=$native/data

sameAsNative wine "$native" "$windows/velk-data.exe" "$windows/velk-render.exe" \
  "$windows/tests/regression/velk-table-digests.exe"

# The data directory as Windows writes it: a drive and backslashes.
windowsData=$(wine winepath.exe -w "$data" | tr -d '\r')
case "$windowsData" in *\\*) ;; *) echo "no Windows path for $data: $windowsData"; exit 1 ;; esac
wine "$windows/velk-render.exe" --data "$windowsData" --frames --max-refreshes 1000 > windows.txt 2> /dev/null
"$native/velk-render" --data "$data" --frames --max-refreshes 1000 > native.txt 2> /dev/null
cmp windows.txt native.txt || { echo "velk-render.exe --data $windowsData: another show"; exit 1; }

# A directory as the song: Windows will not open it, Linux opens it and cannot read it; both
# report the same.
mkdir -p song-is-a-directory/velk.s3m
cp "$data/velk.dat" song-is-a-directory/
status=0
wine "$windows/velk-render.exe" --data song-is-a-directory > /dev/null 2> windows.err || status=$?
[ "$status" -eq 255 ] || { echo "a directory as the song: status $status"; exit 1; }
grep -q "Sound Error: Unable to read file" windows.err || { echo "a directory as the song:"; cat windows.err; exit 1; }
# Names in an archive that are plain file names on Linux but not on Windows (a drive, a stream, a
# device): velk-data.exe refuses each with the native program's line, and writes nothing outside
# the folder, on drive C neither.
mkdir hostile
for name in C:evil.txt x.txt:stream con aux.txt LPT1 "dot." fine; do printf x > "hostile/$name"; done
"$native/velk-data" pack hostile hostile.dat
status=0
wine "$windows/velk-data.exe" extract hostile.dat out > /dev/null 2> windows.err || status=$?
"$native/velk-data" extract hostile.dat native-out > /dev/null 2> native.err || true
[ "$status" -eq 1 ] || { echo "hostile names: status $status"; exit 1; }
tr -d '\r' < windows.err | cmp - native.err || { echo "hostile names: other lines than the native's"; cat windows.err; exit 1; }
[ "$(ls -A out)" = fine ] || { echo "hostile names: out holds $(ls -A out)"; exit 1; }
[ ! -e "$prefix/drive_c/evil.txt" ] && [ ! -e evil.txt ] || { echo "hostile names: C:evil.txt was written"; exit 1; }

# A rewrite replaces the old file whole, through a temporary file of its own beside it.
printf old > again.wav
wine "$windows/velk-render.exe" --data "$data" --wav again.wav --max-refreshes 3000 > /dev/null
cmp again.wav native.wav || { echo "velk-render.exe --wav over an old file differs"; exit 1; }
[ "$(ls -A | grep -c again)" -eq 1 ] || { echo "velk-render.exe left: $(ls -A | grep again)"; exit 1; }
echo "velk-data.exe and velk-render.exe match the native programs"
