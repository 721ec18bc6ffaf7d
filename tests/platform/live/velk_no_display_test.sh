#!/bin/sh
# Without any display velk says so in one line, naming the cause and velk-render, and exits with
# status 1, before any set-up or sound: SDL's fall-back to a driver that shows nothing is not
# taken. A driver the user names is taken as it is: x11 then fails with SDL's own reason.
velk=$1
cd "$(mktemp -d)" || exit 1
fail() { echo "$*"; cat err.txt; exit 1; }
run() {  # the expected status, then the environment's changes
  expected=$1
  shift
  env -u DISPLAY -u WAYLAND_DISPLAY "$@" "$velk" -s > out.txt 2> err.txt < /dev/null
  status=$?
  [ "$status" -eq "$expected" ] || fail "$*: status $status, not $expected"
  [ ! -s out.txt ] || fail "$*: standard output: $(cat out.txt)"
}
run 1 XDG_RUNTIME_DIR=/nonexistent
[ "$(cat err.txt)" = "velk: cannot open the display (DISPLAY is not set and no Wayland or other display is there); velk-render plays the show without one" ] ||
  fail "no display: not the one line"
run 1 DISPLAY=:9999
[ "$(cat err.txt)" = "velk: cannot open the display :9999 (no X server answers there); velk-render plays the show without one" ] ||
  fail "a display that does not answer: not the one line"
run 1 SDL_VIDEODRIVER=x11
grep -q "^velk: cannot open the display: " err.txt || fail "SDL_VIDEODRIVER=x11: not SDL's reason"
echo "velk without a display: status 1, $(head -n 1 err.txt)"
