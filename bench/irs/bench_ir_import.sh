#!/usr/bin/env bash
# A batch import of 20 WAV files by `zorelctl ir-import`, timed whole with
# /usr/bin/time -v (wall time, peak memory), against the virtual pedal on a
# private JACK server (dummy driver), the pedal pacing its bytes at the MIDI
# wire's 31250 baud. Three runs: a status with the library up to date (what
# every command costs before its own work), 20 files into free slots (no
# question, no snapshot), and 20 files from user IR 1 over the pedal's used
# IRs (--yes answers the question; the snapshot first reads the IRs the
# library lacks). Everything started here is stopped here, by process id.
#
#   bench/irs/bench_ir_import.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(cd "${1:-build}" && pwd)
zorelctl=$build/app/zorelctl
pedal=$build/sim/program/zorel-virtual-pedal
tool=$build/tests/e2e/e2e_pedal_tool
for p in "$zorelctl" "$pedal" "$tool"; do
  [ -x "$p" ] || { echo "missing $p: build zorelctl, zorel-virtual-pedal and e2e_pedal_tool" >&2; exit 1; }
done

# shellcheck source=../../tools/jack-private.sh
. tools/jack-private.sh

work=$(mktemp -d)
pedal_pid=""
cleanup() {
  [ -z "$pedal_pid" ] || { kill "$pedal_pid" 2>/dev/null && wait "$pedal_pid" 2>/dev/null || true; }
  jack_private_stop
  rm -rf "$work"
}
trap cleanup EXIT

jack_private_start zorel-bench-irs "$work/jackd.txt" -r 48000 -p 256 ||
  { echo "no JACK server" >&2; exit 1; }
"$pedal" --api jack --name ZorelIRs --state "$work/pedal.state" --wire >"$work/pedal.txt" 2>&1 &
pedal_pid=$!
jack_private_wait_ports "$pedal_pid" "ZorelIRs Out:MIDI Out" "ZorelIRs:MIDI In" ||
  { echo "the pedal's ports did not appear" >&2; exit 1; }

files=()
for n in $(seq -w 1 20); do
  "$tool" wav "$work/ir$n.wav"
  files+=("$work/ir$n.wav")
done

run() { # run TITLE ARGS...: wall time and peak memory of one zorelctl run
  local title=$1
  shift
  ZOREL_HOME="$work/home" /usr/bin/time -v "$zorelctl" --api jack --in "ZorelIRs Out:MIDI Out" \
    --out "ZorelIRs:MIDI In" --timeout 60 "$@" >"$work/out.txt" 2>"$work/time.txt" ||
    { cat "$work/out.txt" "$work/time.txt" >&2; echo "failed: $title" >&2; exit 1; }
  local wall rss
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time.txt")
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt")
  printf '%-58s wall %8s   peak RSS %6d KiB\n' "$title" "$wall" "$rss"
}

ZOREL_HOME="$work/home" "$zorelctl" --api jack --in "ZorelIRs Out:MIDI Out" \
  --out "ZorelIRs:MIDI In" --timeout 120 status >/dev/null 2>&1 ||
  { echo "the first status (the library's sync) failed" >&2; exit 1; }
run "status, library up to date" status
run "ir-import 101 (20 files into free slots 101..120)" ir-import 101 "${files[@]}"
run "ir-import 1 --yes (20 files over used IRs, with snapshot)" ir-import 1 "${files[@]}" --yes
grep -c ': imported$' "$work/out.txt" | xargs printf 'imported in the last run: %s of 20\n'
grep '^Snapshot written' "$work/out.txt" || true
