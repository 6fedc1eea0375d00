#!/usr/bin/env bash
# Runs one program inside a private JACK server and returns its status.
#   run_with_jack.sh PROGRAM [ARGS...]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../tools/jack-private.sh
. "$here/../../tools/jack-private.sh"
log=$(mktemp)
trap 'jack_private_stop; rm -f "$log"' EXIT
jack_private_start zorel-one "$log" -r 48000 -p 256 || { cat "$log"; echo "JACK server did not start"; exit 1; }
"$@"
