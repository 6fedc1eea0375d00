#!/usr/bin/env bash
# The .deb as `make package` makes it, in a folder of its own: lintian finds
# no error and no warning, the package holds what Debian and the desktop ask
# of it, its changelog is of the version it carries, and its AppStream
# metadata fits the installed tree. Skipped (77) when lintian is not
# installed.
#
#   package_test.sh BUILD_DIR WORK_DIR
set -uo pipefail

build_dir=$1
work=$2
# shellcheck source=checks.sh
source "$(dirname "$0")/checks.sh"

if ! command -v lintian >/dev/null; then
  echo "lintian is not installed (tools/install-deps.sh installs it)"
  exit 77
fi

rm -rf "$work"
mkdir -p "$work"
if ! cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack"
  exit 1
fi
debs=("$work"/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "FAIL: cpack made no single .deb in $work"
  exit 1
fi
deb=${debs[0]}
echo "--- lintian $(basename "$deb")"
lintian --fail-on error,warning --display-info "$deb" || fail "lintian found errors or warnings"

root=$work/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x"
package=$(dpkg-deb -f "$deb" Package)
version=$(dpkg-deb -f "$deb" Version)
maintainer=$(dpkg-deb -f "$deb" Maintainer)
for file in usr/bin/zorelcontrol usr/bin/zorelctl usr/bin/zorel-virtual-pedal \
  usr/share/doc/"$package"/copyright usr/share/doc/"$package"/changelog.gz \
  usr/share/man/man1/zorelcontrol.1.gz usr/share/man/man1/zorelctl.1.gz \
  usr/share/man/man1/zorel-virtual-pedal.1.gz usr/share/applications/zorelcontrol.desktop \
  usr/share/metainfo/org.zorelcontrol.zorelcontrol.metainfo.xml \
  usr/share/bash-completion/completions/zorelctl; do
  [ -f "$root/$file" ] || fail "the package has no $file"
done

# The newest changelog entry is this version, signed by the maintainer.
changelog=$(zcat "$root/usr/share/doc/$package/changelog.gz" 2>/dev/null)
head -n1 <<<"$changelog" | grep -q "^$package ($version) " ||
  fail "the changelog's newest entry is not $package $version: $(head -n1 <<<"$changelog")"
grep -m1 '^ -- ' <<<"$changelog" | grep -qF " -- $maintainer  " ||
  fail "the changelog is not signed by the maintainer $maintainer"
grep -q "^Upstream-Contact: $maintainer\$" "$root/usr/share/doc/$package/copyright" ||
  fail "the copyright file's contact is not the maintainer $maintainer"

if command -v appstreamcli >/dev/null; then
  echo "--- appstreamcli validate-tree --no-net"
  appstreamcli validate-tree --no-net --explain "$root" || fail "appstreamcli validate-tree"
fi

finish "$(basename "$deb"): lintian clean of errors and warnings"
