#!/bin/sh
# velk-data, velk-render and the table digests of another Linux build, started by RUN (its
# emulator, or env), against the native programs (same_as_native.sh).
# Arguments: RUN, the other build, the native build, a work directory.
set -eu
run=$1
cross=$2
native=$3
work=$4
. "$(dirname "$0")/same_as_native.sh"
rm -rf "$work" && mkdir -p "$work" && cd "$work"
sameAsNative "$run" "$native" "$cross/velk-data" "$cross/velk-render" "$cross/tests/regression/velk-table-digests"
echo "$(basename "$cross")'s velk-data and velk-render ($(basename "$run")) match the native programs"
