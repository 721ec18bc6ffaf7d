# Sourced by the cross builds' program tests. sameAsNative RUN NATIVE DATA RENDER DIGESTS: the
# cross build's velk-data, velk-render and velk-table-digests, each started by RUN (an emulator,
# or a function that starts one; the program and its arguments follow it), against the native
# build's programs: the same data from velk-data build, the same digests of the tables built with
# floating point, the same frame lines (the whole show; every pass costing three refreshes; Esc in
# the tunnel, as the regression lists have it) and the same WAV. Works in the current directory.
sameAsNative() {
  run=$1
  native=$2
  crossData=$3
  crossRender=$4
  crossDigests=$5
  data=$native/data
  name=$(basename "$crossRender")

  "$run" "$crossData" build data > /dev/null
  for f in velk.dat velk.s3m; do
    cmp "data/$f" "$data/$f" || { echo "$(basename "$crossData") build: $f differs from the native build's"; return 1; }
  done

  "$run" "$crossDigests" | tr -d '\r' > cross-tables.txt
  "$native/tests/regression/velk-table-digests" > native-tables.txt
  diff native-tables.txt cross-tables.txt || { echo "$(basename "$crossDigests"): the tables above differ"; return 1; }

  for options in "--frames" "--frames --pass-cost 3" "--frames --esc-at 6452"; do
    # shellcheck disable=SC2086 # the options are words
    "$run" "$crossRender" --data "$data" $options > cross.txt
    # shellcheck disable=SC2086
    "$native/velk-render" --data "$data" $options > native.txt
    cmp cross.txt native.txt || { echo "$name $options: the frame lines differ from the native"; return 1; }
  done
  "$run" "$crossRender" --data "$data" --wav cross.wav --max-refreshes 3000 > /dev/null
  "$native/velk-render" --data "$data" --wav native.wav --max-refreshes 3000 > /dev/null
  cmp cross.wav native.wav || { echo "$name --wav differs from the native"; return 1; }
}
