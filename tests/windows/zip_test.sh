#!/bin/sh
# The release zip unpacked into an empty directory: the programs import nothing but Windows'
# own DLLs (each is in the Wine prefix's system32), and velk-render.exe started from elsewhere
# finds the data beside itself and plays the whole show as the native one does.
# Arguments: with-wine, its Wine prefix, the zip, the native build, a work directory.
set -eu
withWine=$1
prefix=$2
zip=$3
native=$4
work=$5
rm -rf "$work" && mkdir -p "$work/unpacked" "$work/elsewhere"
cd "$work/unpacked" && cmake -E tar xf "$zip"
top=$(ls)
"$withWine" "$prefix" cmd /c exit 0  # the prefix, with its system32, exists from here on
system=$(realpath -m "$prefix")/drive_c/windows/system32
for program in velk velk-render velk-data; do
  exe=$top/$program.exe
  [ -f "$exe" ] || { echo "the zip has no $program.exe"; exit 1; }
  for dll in $(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\tDLL Name: //p'); do
    ls "$system" | grep -qix "$dll" || { echo "$program.exe imports $dll, which is not Windows' own"; exit 1; }
  done
done
for f in README.txt share/velk/velk.dat share/velk/velk.s3m licenses/SDL2.txt licenses/libxmp.txt; do
  [ -f "$top/$f" ] || { echo "the zip has no $f"; exit 1; }
done
cd "$work/elsewhere"
"$withWine" "$prefix" "$work/unpacked/$top/velk-render.exe" --frames > windows.txt
(cd "$native/data" && "$native/velk-render" --frames) > native.txt
cmp windows.txt native.txt || { echo "velk-render.exe from the zip plays another show"; exit 1; }
echo "the zip holds Windows programs that play the show from where they are unpacked"
