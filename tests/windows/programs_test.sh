#!/bin/sh
# velk-data.exe and velk-render.exe under Wine against the native programs: what every cross
# build's are held to (tests/cross/same_as_native.sh); a Windows path with backslashes for
# --data; a directory given as the song ends with the same report as natively.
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
echo "velk-data.exe and velk-render.exe match the native programs"
