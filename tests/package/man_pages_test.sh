#!/usr/bin/env bash
# The manual pages against the programs: every option a program's --help
# names, and every command zorelctl's help lists, is described in its page;
# each page names its program and renders without a warning from man; and
# docs/man-zorelctl.txt is the page of zorelctl as man shows it.
#
#   man_pages_test.sh MANDIR RENDERED PROGRAM...
#     MANDIR holds PROGRAM.1 for each; RENDERED is docs/man-zorelctl.txt
set -uo pipefail

mandir=$1
rendered=$2
shift 2
# shellcheck source=checks.sh
source "$(dirname "$0")/checks.sh"

for program in "$@"; do
  name=$(basename "$program")
  page=$mandir/$name.1
  if [ ! -f "$page" ]; then
    fail "$name: no page $page"
    continue
  fi
  help=$("$program" --help) || {
    fail "$name --help failed"
    continue
  }
  # The page's text with the escapes that matter here undone: \- is a
  # hyphen, \% only stops hyphenation.
  text=$(sed 's/\\-/-/g; s/\\%//g' "$page")

  grep -q "^\.TH $(tr '[:lower:]' '[:upper:]' <<<"$name") 1 " <<<"$text" ||
    fail "$name: the page's title is not $name(1)"
  grep -q "^$name - " <<<"$text" || fail "$name: the NAME line does not name $name"

  # Options: described where the page lists them (.B, .BI, .BR at the
  # start of a line), not merely mentioned.
  for option in $(grep -o -- '--[a-z][a-z0-9-]*' <<<"$help" | sort -u); do
    grep -Eq -- "^\.(B|BI|BR) (-[a-z] \", \" )?\"?$option( |\"|$)" <<<"$text" ||
      fail "$name: option $option of --help is not described"
  done

  # zorelctl's commands: the first word of each help line indented by two
  # blanks, each with an entry of its own.
  if [ "$name" = zorelctl ]; then
    commands=$(sed -n 's/^  \([a-z][a-z-]*\).*/\1/p' <<<"$help" | sort -u)
    [ -n "$commands" ] || fail "zorelctl: its help lists no commands"
    for command in $commands; do
      grep -Eq -- "^\.(B|BI) \"?$command( |\"|$)" <<<"$text" ||
        fail "zorelctl: command $command of --help is not described"
    done
  fi

  if command -v man >/dev/null; then
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$name: man warns: $warnings"
    if [ "$name" = zorelctl ] &&
      ! LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" | col -bx | diff -u "$rendered" -; then
      fail "$rendered is not the page as man shows it; make it again with" \
        "LC_ALL=C.UTF-8 MANWIDTH=80 man -l $page | col -bx >$rendered"
    fi
  fi
done

finish "the pages of $# programs describe every option and command of their help"
