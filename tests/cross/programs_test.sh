#!/bin/sh
# velk-data, velk-render and the table digests of a Linux cross build under its emulator against
# the native programs (same_as_native.sh).
# Arguments: the emulator, the cross build, the native build, a work directory.
set -eu
emulator=$1
cross=$2
native=$3
work=$4
. "$(dirname "$0")/same_as_native.sh"
rm -rf "$work" && mkdir -p "$work" && cd "$work"
sameAsNative "$emulator" "$native" "$cross/velk-data" "$cross/velk-render" "$cross/tests/regression/velk-table-digests"
echo "$(basename "$cross")'s velk-data and velk-render under $(basename "$emulator") match the native programs"
