# Sourced by the window tests that use our data: with velk=$1, data=$2 (a directory holding
# velk.dat and velk.s3m) and work=$3 (made afresh), starts velk there in the background with the
# arguments after those, its output in out.txt and err.txt, and sets pid, and window (its X
# window) once that is mapped.
. "$(dirname "$0")/window_keys.sh"
velk=$1
data=$2
work=$3
shift 3
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
cp "$data/velk.dat" "$data/velk.s3m" . || exit 1
"$velk" "$@" > out.txt 2> err.txt &
pid=$!
wait_for_window "$pid"
