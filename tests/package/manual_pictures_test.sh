#!/usr/bin/env bash
# The user manual's pictures as a PDF reader sees them: poppler finds the
# expected number of RGB images, decodes every one without complaint, each
# holds a picture rather than one flat colour, and the pages carrying them
# render.
#
#   manual_pictures_test.sh MANUAL.pdf COUNT
# Exit 77 (skipped) when poppler-utils is not installed.
set -euo pipefail
pdf=$1
expected=$2
for tool in pdfimages pdftoppm; do
  command -v "$tool" >/dev/null || { echo "$tool (poppler-utils) is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

pdfimages -list "$pdf" >"$work/list.txt" 2>"$work/errors.txt"
# Two header lines, then one line per image: page num type width height color ...
count=$(tail -n +3 "$work/list.txt" | wc -l)
[ "$count" -eq "$expected" ] || { cat "$work/list.txt"; fail "$count images, expected $expected"; }
awk 'NR > 2 && $6 != "rgb" { bad = 1 } END { exit bad }' "$work/list.txt" ||
  fail "an image that is not RGB"

pdfimages -png "$pdf" "$work/image" 2>>"$work/errors.txt"
[ ! -s "$work/errors.txt" ] || { cat "$work/errors.txt"; fail "poppler complained"; }
for image in "$work"/image-*.png; do
  size=$(stat -c %s "$image")
  # A flat colour of these sizes compresses to a few hundred bytes.
  [ "$size" -gt 20000 ] || fail "$(basename "$image") holds almost nothing ($size bytes)"
done

for page in $(tail -n +3 "$work/list.txt" | awk '{ print $1 }' | sort -un); do
  pdftoppm -r 40 -f "$page" -l "$page" -png "$pdf" "$work/page" 2>>"$work/errors.txt"
done
[ ! -s "$work/errors.txt" ] || { cat "$work/errors.txt"; fail "a page did not render cleanly"; }
echo "$count pictures on pages $(tail -n +3 "$work/list.txt" | awk '{ print $1 }' | sort -un | tr '\n' ' ')"
