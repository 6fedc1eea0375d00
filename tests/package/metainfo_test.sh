#!/usr/bin/env bash
# The AppStream metadata as built: it launches the desktop entry the package
# installs, each screenshot is a picture kept in docs/window at the size the
# metadata gives, and appstreamcli finds nothing to complain about (without
# the network: the homepage and the screenshots are not fetched). Skipped
# (77) after the first checks when appstreamcli is not installed.
#
#   metainfo_test.sh METAINFO SOURCE_DIR
set -uo pipefail

metainfo=$1
source_dir=$2
# shellcheck source=checks.sh
source "$(dirname "$0")/checks.sh"

[ -f "$metainfo" ] || {
  echo "FAIL: no $metainfo"
  exit 1
}

desktop_id=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
[ -n "$desktop_id" ] || fail "no desktop-id launchable"
[ -z "$desktop_id" ] || [ -f "$source_dir/resources/desktop/$desktop_id" ] ||
  fail "the launchable $desktop_id is not the desktop entry in resources/desktop"

# png_size FILE: "WIDTH HEIGHT" from the PNG header.
png_size() {
  od -An -tu1 -j16 -N8 "$1" |
    awk '{print ($1*16777216 + $2*65536 + $3*256 + $4), ($5*16777216 + $6*65536 + $7*256 + $8)}'
}

shots=0
while read -r width height url; do
  shots=$((shots + 1))
  file=$source_dir/docs/window/${url##*/}
  if [[ $url != */docs/window/*.png ]]; then
    fail "screenshot $url is not one of docs/window"
  elif [ ! -f "$file" ]; then
    fail "screenshot $url: no ${file#"$source_dir"/}"
  elif [ "$(png_size "$file")" != "$width $height" ]; then
    fail "screenshot $url: the metadata says $width x $height, the picture is $(png_size "$file")"
  fi
done < <(sed -n 's:.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">\(.*\)</image>.*:\1 \2 \3:p' "$metainfo")
[ $shots -gt 0 ] || fail "no screenshots with a source image, width and height"

if ! command -v appstreamcli >/dev/null; then
  echo "appstreamcli is not installed: the metadata is not validated"
  [ $failures -eq 0 ] && exit 77
  exit 1
fi
appstreamcli validate --no-net --explain --pedantic "$metainfo" || fail "appstreamcli validate"

finish "the metadata is valid; its $shots screenshots are in docs/window"
