#!/bin/sh
# Installs the build tree (1) into a staging directory under (2) and checks every installed file:
# the programs, our data, the desktop entry and metainfo (validated), the icons at their sizes,
# the man pages (rendered). Then the staged velk-render, run from an empty directory, finds the
# staged data beside it and plays the whole show as the build tree's does; a song of the user's in
# the working directory is taken first; --data names another directory.
set -eu
build=$1
work=$2
rm -rf "$work" && mkdir -p "$work/empty" && cd "$work"
stage=$work/stage
DESTDIR=$stage cmake --install "$build" --prefix /usr > install.log
usr=$stage/usr
fail() { echo "$*"; exit 1; }

for program in velk velk-render velk-data; do
  [ -x "$usr/bin/$program" ] || fail "no $program in bin/"
  MANWIDTH=80 man -l "$usr/share/man/man1/$program.1.gz" > "$program.man" 2> man.err || fail "man -l $program.1.gz: $(cat man.err)"
  [ ! -s man.err ] || fail "man -l $program.1 warned: $(cat man.err)"
  grep -A1 "^NAME" "$program.man" | grep -Eq "^ +$program +- " || fail "$program.1 has no NAME line"
done
# The man pages say what the programs' --help says.
for option in --data --scene --fullscreen --window --version; do
  grep -q -- "$option" velk.man || fail "velk.1 does not mention $option"
done
for option in --data --scene --frames --png --wav --video; do
  grep -q -- "$option" velk-render.man || fail "velk-render.1 does not mention $option"
done
for command in build preview list extract pack; do
  grep -q "$command" velk-data.man || fail "velk-data.1 does not mention $command"
done
"$usr/bin/velk" --version | grep -qx "velk [0-9.]*" || fail "velk --version"

cmp "$usr/share/velk/velk.dat" "$build/data/velk.dat" || fail "installed velk.dat differs from the build's"
cmp "$usr/share/velk/velk.s3m" "$build/data/velk.s3m" || fail "installed velk.s3m differs from the build's"
desktop-file-validate "$usr/share/applications/velk.desktop" || fail "desktop entry does not validate"
appstreamcli validate --no-net "$usr/share/metainfo/io.velk.velk.metainfo.xml" > appstream.log ||
  { cat appstream.log; fail "metainfo does not validate"; }
appstreamcli validate-tree --no-net "$usr" > appstream-tree.log || { cat appstream-tree.log; fail "installed tree does not validate"; }
for size in 16 22 24 32 48 64 128 256 512; do
  icon=$usr/share/icons/hicolor/${size}x${size}/apps/velk.png
  [ "$(identify -format '%w %h %[channels]' "$icon")" = "$size $size srgba" ] || fail "icon $icon is not ${size}x${size} with alpha"
done

# Nothing else is installed.
find "$stage" -type f | sed "s|^$stage||" | sort > installed.txt
[ "$(wc -l < installed.txt)" -eq 21 ] || { cat installed.txt; fail "expected 21 installed files"; }

# The staged velk-render plays the whole show from the staged data, frame for frame as the build's.
lines() { grep -E '^[0-9]+ [0-9]+ [0-9]+ [0-9]+ [0-9a-f]{16}$' || true; }
(cd empty && "$usr/bin/velk-render" --frames) | lines > staged.txt
(cd empty && "$build/velk-render" --data "$build/data" --frames) | lines > built.txt
[ -s staged.txt ] && cmp -s staged.txt built.txt || fail "the staged velk-render did not play the show as the build's does"
[ "$(awk '{ print $4 }' staged.txt | uniq | tr '\n' ' ')" = "0 1 2 3 4 5 6 7 8 9 10 11 " ] ||
  fail "the staged show did not run all eleven scenes"

# A file of the user's in the working directory comes first; --data takes only its own directory.
mkdir own && printf 'not a song' > own/velk.s3m
status=0; (cd own && "$usr/bin/velk-render") > own.txt 2>&1 || status=$?
[ "$status" -eq 255 ] && grep -qx "Sound Error: Invalid module file" own.txt || fail "the user's velk.s3m was not read first"
status=0; (cd own && "$usr/bin/velk-render" --data "$work/empty") > none.txt 2>&1 || status=$?
[ "$status" -eq 255 ] && grep -qx "Sound Error: File does not exist" none.txt || fail "--data with no song: $(cat none.txt)"
echo "installed $(wc -l < installed.txt) files; the staged velk-render played the show from the staged data"
