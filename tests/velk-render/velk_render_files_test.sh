#!/bin/sh
# velk-render's output files (1) in a fresh directory (2), with the tests' song (3): nothing is
# ever left half-written or beside the output, whatever ends the run; a pipe gets a WAV that sox
# and ffmpeg read to its last sample; no link another user planted is followed.
set -eu
render=$1
work=$2
rm -rf "$work" && mkdir -p "$work" && cd "$work"
"$3" velk.s3m
fail() { echo "$*"; exit 1; }
# Only the names given: no temporary file or directory of ours stays.
only() {
  left=$(ls -A "${dir:-.}" | while read -r name; do
    kept=no
    for keep in velk.s3m err.txt "$@"; do [ "$name" != "$keep" ] || kept=yes; done
    [ $kept = yes ] || echo "$name"
  done)
  [ -z "$left" ] || fail "left behind in ${dir:-.}: $left"
}
status() { set +e; "$@" > /dev/null 2> err.txt; got=$?; set -e; }

# Exit statuses: a choice that never ends, a device that takes nothing, a directory that cannot
# be made (after a WAV was begun), a file in a directory that does not exist.
status "$render" --png frames --every 0; [ "$got" -eq 2 ] || fail "--every 0: status $got"
status "$render" --contact-sheet /dev/full --esc-at 70; [ "$got" -eq 1 ] || fail "--contact-sheet /dev/full: status $got"
grep -q "cannot write /dev/full: No space left on device" err.txt || fail "/dev/full: $(cat err.txt)"
touch plain
status "$render" --wav out.wav --png plain/frames --esc-at 70; [ "$got" -eq 1 ] || fail "--png under a file: status $got"
only plain
rm plain

# The old file stays whole where the new one fails, with its permission bits; they carry over to
# a new one too.
printf old > kept.wav && chmod 0640 kept.wav
"$render" --wav kept.wav --esc-at 70 > /dev/null
[ "$(stat -c %a kept.wav)" = 640 ] || fail "mode after a rewrite: $(stat -c %a kept.wav)"
[ "$(head -c 4 kept.wav)" = RIFF ] || fail "kept.wav not rewritten"
rm kept.wav

# PNG frames only for refreshes the show reached: the last is the last frame line's.
"$render" --frames --png frames --esc-at 10 > lines.txt
lastLine=$(tail -n +1 lines.txt | grep -E '^[0-9]+ ' | tail -1 | cut -d' ' -f1)
lastPng=$(ls frames | tail -1)
[ "$lastPng" = "$(printf 'frame-%06d.png' "$lastLine")" ] || fail "last PNG $lastPng, last frame line $lastLine"
rm -r frames lines.txt

# A signal mid-write: status 128 + its number, and nothing of the run's left.
for pair in INT:2 TERM:15 HUP:1; do
  signal=${pair%:*}
  mkfifo slow
  # A script's background job starts with SIGINT ignored: this one is as a terminal's.
  env --default-signal=INT "$render" --wav out.wav --png pictures --frames > slow 2> /dev/null &
  pid=$!
  head -c 20000 slow > /dev/null  # the show is well under way, the WAV half-written
  kill -s "$signal" "$pid" 2> /dev/null
  cat slow > /dev/null 2>&1 &
  set +e; wait "$pid"; got=$?; set -e
  expected=$((128 + ${pair#*:}))
  [ "$got" -eq "$expected" ] || fail "SIG$signal: status $got, not $expected"
  rm slow
  only pictures
  dir=pictures only $(cd pictures && ls frame-*.png)
  rm -r pictures
done

# A WAV on a pipe (descriptor 3: the end screen takes standard output): the header first, true
# sizes where --max-refreshes gives the length, else a stream's; sox and ffmpeg read every sample.
piped() { "$render" --wav /dev/fd/3 "$@" 3>&1 > /dev/null 2> /dev/null; }
piped --max-refreshes 140 | cat > piped.wav
[ "$(wc -c < piped.wav)" -eq $((44 + 140 * 630 * 4)) ] || fail "piped WAV of $(wc -c < piped.wav) bytes"
[ "$(od -An -tu4 -j40 -N4 piped.wav | tr -d ' ')" -eq $((140 * 630 * 4)) ] || fail "piped WAV data size"
piped --esc-at 140 | cat > stream.wav
[ "$(od -An -tx4 -j40 -N4 stream.wav | tr -d ' ')" = ffffffff ] || fail "stream WAV data size"
"$render" --wav file.wav --esc-at 140 > /dev/null 2>&1
cmp -s file.wav stream.wav 44 44 || fail "the streamed samples differ from the file's"
[ "$(wc -c < file.wav)" -eq "$(wc -c < stream.wav)" ] || fail "the stream is not as long as the file"
for choice in "--max-refreshes 140" "--esc-at 140"; do
  expected=$(($(piped $choice | wc -c) - 44))
  got=$(piped $choice | sox -t wav - -t raw - 2> /dev/null | wc -c)
  [ "$got" -eq "$expected" ] || fail "sox read $got of $expected bytes ($choice)"
  got=$(piped $choice | ffmpeg -v error -f wav -i - -f s16le - | wc -c)
  [ "$got" -eq "$expected" ] || fail "ffmpeg read $got of $expected bytes ($choice)"
done
rm piped.wav stream.wav file.wav

# Links. A link planted at the name a temporary file once had (the process's id: the shell's,
# which exec hands on) is never written through, and the output becomes no link.
printf precious > victim
sh -c 'ln -s victim "planted.wav.$$.part" && exec "$0" --wav planted.wav --esc-at 70' "$render" > /dev/null 2>&1
[ "$(cat victim)" = precious ] || fail "a planted link was written through"
[ -f planted.wav ] && [ ! -L planted.wav ] || fail "planted.wav is no plain file"
rm planted.wav.*.part planted.wav
# A link of our own, dangling or not, outside a shared directory: the file it names is written.
ln -s made.wav dangling.wav
"$render" --wav dangling.wav --esc-at 70 > /dev/null
[ -L dangling.wav ] && [ "$(head -c 4 made.wav)" = RIFF ] || fail "a dangling link of our own was not followed"
rm dangling.wav made.wav
only victim

# A sticky directory that everyone may write, with a link another user planted there: refused,
# for files and --png directories alike; a link of the writer's own there is followed.
if [ "$(id -u)" -eq 0 ] && command -v setpriv > /dev/null; then
  mkdir -m 1777 shared
  other="setpriv --reuid=65534 --regid=65534 --clear-groups"
  $other ln -s "$PWD/victim" shared/out.wav
  $other ln -s "$PWD/victimdir" shared/frames
  mkdir victimdir
  status "$render" --wav shared/out.wav --esc-at 70; [ "$got" -eq 1 ] || fail "a planted link followed: status $got"
  grep -q "shared/out.wav: it is a link owned by another user" err.txt || fail "planted link: $(cat err.txt)"
  status "$render" --png shared/frames --esc-at 70; [ "$got" -eq 1 ] || fail "a planted --png link followed: status $got"
  [ "$(cat victim)" = precious ] && [ -z "$(ls victimdir)" ] || fail "the victims were written"
  ln -s "$PWD/mine.wav" shared/mine.wav
  "$render" --wav shared/mine.wav --esc-at 70 > /dev/null
  [ "$(head -c 4 mine.wav)" = RIFF ] || fail "our own link in the shared directory was not followed"
  dir=shared only out.wav frames mine.wav
  rm -r shared victimdir mine.wav
fi
rm victim

# A full disk (a small tmpfs in a mount namespace of its own): the old file stays as it was,
# status 1, nothing left.
if [ "$(id -u)" -eq 0 ] && unshare -m true 2> /dev/null; then
  mkdir small
  set +e
  # A WAV too large for it, whose writes fail; a contact sheet of one picture (3 KB), whose
  # writes all fit the buffer, where only the close finds the disk full (filled up first).
  unshare -m sh -c "mount -t tmpfs -o size=64k tmpfs small && printf old > small/out.wav &&
    '$render' --wav small/out.wav --esc-at 700 > /dev/null 2> err.txt; echo \$? > small-status;
    cat small/out.wav > small-kept; ls -A small > small-names;
    printf old > small/sheet.png; cat /dev/zero > small/filler 2> /dev/null;
    '$render' --contact-sheet small/sheet.png --max-refreshes 0 > /dev/null 2> report-err.txt;
    echo \$? > report-status; cat small/sheet.png > report-kept"
  set -e
  [ "$(cat small-status)" -eq 1 ] || fail "full disk: status $(cat small-status)"
  [ "$(cat small-kept)" = old ] || fail "full disk: the old file became $(wc -c < small-kept) bytes"
  [ "$(cat small-names)" = out.wav ] || fail "full disk: left $(cat small-names)"
  grep -q "No space left on device" err.txt || fail "full disk: $(cat err.txt)"
  [ "$(cat report-status)" -eq 1 ] || fail "full disk at the close: status $(cat report-status)"
  [ "$(cat report-kept)" = old ] || fail "full disk at the close: the old file became $(wc -c < report-kept) bytes"
  grep -q "No space left on device" report-err.txt || fail "full disk at the close: $(cat report-err.txt)"
  rm -r small small-status small-kept small-names report-status report-kept report-err.txt
fi
# The video: a path with a space is one argument; an ffmpeg that fails or is killed while it puts
# the file together (a stand-in for it on PATH) leaves the old video and nothing else.
if command -v ffmpeg > /dev/null; then
  "$render" --video "a b.mkv" --video-size 320x200 --esc-at 70 > /dev/null
  [ "$(head -c 4 "a b.mkv" | od -An -tx1 | tr -d ' ')" = 1a45dfa3 ] || fail "no Matroska file at 'a b.mkv'"
  only "a b.mkv"
  rm "a b.mkv"
fi
mkdir fake
cat > fake/ffmpeg << 'FAKE'
#!/bin/sh
for last; do :; done
case " $* " in
  *" -i - "*) [ "$FAILS" != pictures ] || exit 1; cat > "$last" ;;
  *) [ "$FAILS" = mux ] || kill -s "$FAILS" $$; exit 1 ;;
esac
FAKE
chmod +x fake/ffmpeg
printf old > old.mkv
for fails in pictures mux KILL SEGV; do
  set +e; FAILS=$fails PATH="$PWD/fake:$PATH" "$render" --video old.mkv --esc-at 70 > /dev/null 2> err.txt; got=$?; set -e
  [ "$got" -eq 1 ] || fail "ffmpeg failing ($fails): status $got"
  [ "$(cat old.mkv)" = old ] || fail "ffmpeg failing ($fails): the old video is gone"
  only fake old.mkv
done
rm -r fake old.mkv
echo "velk-render's files: whole or not at all, nothing left behind, no planted link followed"
