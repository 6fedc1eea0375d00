#!/usr/bin/env bash
# zorelctl's bash completion against the program itself: it offers every
# command the help lists and nothing the program refuses, each command's
# file arguments complete only files of the kind it takes (and folders), and
# option values and choices come through.
#
#   completion_test.sh ZORELCTL COMPLETION
set -uo pipefail

zorelctl=$(realpath "$1")
completion=$(realpath "$2")
# shellcheck source=checks.sh
source "$(dirname "$0")/checks.sh"

# shellcheck source=/dev/null
source "$completion"

# offers WORD...: the completions of the command line "zorelctl WORD...",
# one a line, the last word being the one under the cursor.
offers() {
  COMP_WORDS=("$zorelctl" "$@")
  COMP_CWORD=$#
  COMPREPLY=()
  _zorelctl
  [ ${#COMPREPLY[@]} -eq 0 ] || printf '%s\n' "${COMPREPLY[@]}"
}

# expect NAME WANTED... -- WORD...: the completions are exactly WANTED.
expect() {
  local name=$1
  shift
  local -a wanted=()
  while [ "$1" != "--" ]; do
    wanted+=("$1")
    shift
  done
  shift
  local got want
  got=$(offers "$@" | sort)
  want=$( ((${#wanted[@]})) && printf '%s\n' "${wanted[@]}" | sort)
  [ "$got" = "$want" ] || fail "$name: offered [$(echo $got)], wanted [$(echo $want)]"
}

help=$("$zorelctl" --help) || {
  echo "FAIL: $zorelctl --help"
  exit 1
}

# The commands, as a reader of the help sees them: the first word of each
# line indented by two blanks.
listed=$(sed -n 's/^  \([a-z][a-z-]*\).*/\1/p' <<<"$help" | sort -u)
[ "$(wc -l <<<"$listed")" -ge 10 ] || fail "the help lists only: $(echo $listed)"
offered=$(offers "" | sort -u)
for command in $listed; do
  grep -qx -- "$command" <<<"$offered" || fail "command $command is not offered"
done
# Each offered command is one zorelctl knows. --fix-program-map makes every
# command line a usage error, so nothing runs; an unknown command is named
# as such.
for command in $offered; do
  out=$("$zorelctl" --fix-program-map "$command" 2>&1)
  status=$?
  [ $status -eq 2 ] || fail "zorelctl --fix-program-map $command exited $status, not 2"
  if grep -q "unknown command" <<<"$out"; then
    fail "offered command $command is unknown to zorelctl"
  fi
done
expect "prefix re" restore restore-snapshot restore-version -- re

# Options, and the values of --api.
options=$(offers - | sort)
for option in --api --in --out --timeout --monitor --yes --fix-program-map --help; do
  grep -qx -- "$option" <<<"$options" || fail "option $option is not offered"
done
expect "--api value" alsa jack -- --api ""
expect "--api value prefix" jack -- --api j

# File arguments, in a folder of one file of each kind.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
touch bank.q3b BANK2.Q3B tone.q3p room.wav "Big Hall.wav" update.bin notes.txt
mkdir saves
expect "backup" bank.q3b BANK2.Q3B saves -- backup ""
expect "restore after options" bank.q3b BANK2.Q3B saves -- --yes --timeout 5 restore ""
expect "load-preset" tone.q3p saves -- --in "Zorel MIDI Out" load-preset ""
expect "firmware" update.bin saves -- firmware ""
expect "ir-import first" free -- ir-import ""
expect "ir-import files" room.wav "Big Hall.wav" saves -- ir-import free ""
expect "ir-import more files" "Big Hall.wav" -- ir-import 12 room.wav B
expect "ir-export" room.wav "Big Hall.wav" saves -- ir-export 3 ""
expect "swap takes numbers" -- swap ""
expect "status takes nothing" -- status ""
expect "unknown command" -- frobnicate ""

# A program that cannot be run offers nothing, and says nothing.
COMP_WORDS=("$work/no-such-zorelctl" "")
COMP_CWORD=1
_zorelctl 2>"$work/errors"
[ ${#COMPREPLY[@]} -eq 0 ] || fail "a missing program offered: ${COMPREPLY[*]}"
[ ! -s "$work/errors" ] || fail "a missing program printed: $(cat "$work/errors")"
expect "the real program again" status -- stat

finish "the completion offers the $(wc -l <<<"$listed") commands of zorelctl --help"
