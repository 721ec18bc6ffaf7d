#!/bin/sh
# The release zip unpacked into a folder whose name has ä, ü, a CJK letter and a space (run by
# with-xvfb): velk-render.exe started from elsewhere finds the data beside itself and plays the
# whole show as the native one does; it writes PNG frames into a folder and a WAV with such
# letters in their names, the WAV the native one's bytes; velk-data.exe extracts into one; and
# velk.exe plays from there, finding its data, and saves an F12 screenshot into it.
# Arguments: with-wine, its Wine prefix, the zip, the native build, a work directory.
set -u
. "$(dirname "$0")/../platform/live/window_keys.sh"
withWine=$1
prefix=$2
zip=$3
native=$4
work=$5
fail() { echo "$*"; exit 1; }
folder="$work/wz ä ü 中 x"
rm -rf "$work" && mkdir -p "$folder" "$work/elsewhere" || exit 1
(cd "$folder" && cmake -E tar xf "$zip") || fail "cannot unpack $zip"
top="$folder/$(ls "$folder")"
wine() { "$withWine" "$prefix" "$@"; }

cd "$work/elsewhere" || exit 1
wine "$top/velk-render.exe" --frames > windows.txt 2> err.txt || { cat err.txt; fail "velk-render.exe --frames failed"; }
(cd "$native/data" && "$native/velk-render" --frames) > native.txt
cmp -s windows.txt native.txt || { head -n 3 windows.txt err.txt; fail "velk-render.exe in the folder plays another show"; }

cd "$top" || exit 1
wine ./velk-render.exe --max-refreshes 700 --png "shots ü" --every 350 --wav "song ä.wav" > /dev/null 2> err.txt ||
  { cat err.txt; fail "velk-render.exe --png --wav failed"; }
[ "$(ls "shots ü" | tr '\n' ' ')" = "frame-000000.png frame-000350.png " ] ||
  { ls; ls "shots ü"; fail "no PNG frames in 'shots ü'"; }
(cd "$native/data" && "$native/velk-render" --max-refreshes 700 --wav "$work/native.wav")
cmp -s "song ä.wav" "$work/native.wav" || fail "the WAV in the folder differs from the native one"

wine ./velk-data.exe extract share/velk/velk.dat "entries ü" > /dev/null 2> err.txt || { cat err.txt; fail "velk-data.exe extract"; }
[ -s "entries ü/lens.pcx" ] || { ls "entries ü"; fail "velk-data.exe extracted no lens.pcx"; }

wine ./velk.exe --scene 11 > out.txt 2> err.txt &
pid=$!
wait_for_window "$pid"
tries=0
while [ ! -f velk-shot-001.png ] && kill -0 "$pid" 2> /dev/null && [ "$tries" -lt 120 ]; do
  in_window "$pid" key F12
  tries=$((tries + 1))
  sleep 0.5
done
press_until_end "$pid" Escape
[ "$status" -eq 0 ] || { cat err.txt; fail "velk.exe exited with $status"; }
[ -s velk-shot-001.png ] || fail "no screenshot in the folder"
[ -s out.txt ] || { cat err.txt; fail "velk.exe showed no end screen"; }
! grep -q "Sound Error" err.txt || { cat err.txt; fail "velk.exe did not find its song"; }
echo "in '$(basename "$folder")': the show, PNG frames, the WAV, extracted entries and a screenshot"
