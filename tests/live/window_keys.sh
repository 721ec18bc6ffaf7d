# Sourced by the window tests. press_until_end PID WINDOW KEY: presses KEY in WINDOW every half
# second while PID runs (tries counts the presses, 240 at the most), then waits for PID and leaves
# its exit status in status.
press_until_end() {
  while kill -0 "$1" 2> /dev/null && [ "$tries" -lt 240 ]; do
    xdotool windowfocus "$2" key "$3" 2> /dev/null
    tries=$((tries + 1))
    sleep 0.5
  done
  wait "$1"
  status=$?
}
