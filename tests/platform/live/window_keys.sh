# Sourced by the window tests. in_window PID ARGS...: runs xdotool ARGS (key F12, ...) in the
# window of velk process PID, focused first; the window is looked for afresh each time, so that
# one that is not mapped yet or has gone is never pressed into. False if no window took them.
in_window() {
  in_pid=$1
  shift
  xdotool search --onlyvisible --pid "$in_pid" --name '^velk$' windowfocus --sync "$@" > /dev/null 2>&1
}

# wait_for_window PID: waits (two minutes at the most) until velk process PID has mapped its
# window, and leaves its id in window (velk keeps the one window it makes); if it has not, ends
# it and the test. xdotool's search gives up when a window goes while it looks (Wine makes and
# ends windows of its own as velk.exe starts), so it looks again until the two minutes are over.
wait_for_window() {
  window=""
  deadline=$(($(date +%s) + 120))
  while [ -z "$window" ] && [ "$(date +%s)" -lt "$deadline" ]; do
    window=$(timeout $((deadline - $(date +%s) + 1)) xdotool search --sync --onlyvisible --pid "$1" --name '^velk$' 2> /dev/null | head -n 1)
    [ -n "$window" ] || sleep 0.2
  done
  [ -n "$window" ] || { echo "no velk window"; kill "$1"; exit 1; }
}

# press_until_end PID KEY: presses KEY in PID's window every half second while PID runs (tries
# counts the presses, 240 at the most), then waits for PID and leaves its exit status in status.
# A key that ends velk may be reported as not taken (its window went while xdotool worked on it):
# only velk's end counts.
press_until_end() {
  tries=0
  while kill -0 "$1" 2> /dev/null && [ "$tries" -lt 240 ]; do
    in_window "$1" key "$2"
    tries=$((tries + 1))
    sleep 0.5
  done
  wait "$1"
  status=$?
}
