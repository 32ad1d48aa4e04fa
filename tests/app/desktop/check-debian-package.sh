#!/usr/bin/env bash
# Makes the Debian package from a built tree (as scripts/package does) and checks what it carries: both
# programs, the desktop entry, the metainfo and both icons, with the libraries they need as dependencies.
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

(cd "$build" && cpack --config CPackConfig.cmake -B "$out" >/dev/null)
package=$(ls "$out"/*.deb)
contents=$(dpkg-deb -c "$package")
for file in ./usr/bin/zorvmusic ./usr/bin/zorvmusic-cli \
            ./usr/share/applications/com.zorvantis.zorvmusic.desktop \
            ./usr/share/metainfo/com.zorvantis.zorvmusic.metainfo.xml \
            ./usr/share/icons/hicolor/scalable/apps/com.zorvantis.zorvmusic.svg \
            ./usr/share/icons/hicolor/256x256/apps/com.zorvantis.zorvmusic.png; do
    grep -q " $file\$" <<<"$contents" || { echo "missing from the package: $file" >&2; exit 1; }
done
depends=$(dpkg-deb -f "$package" Depends)
for library in libqt6quick6 libavformat59 libpulse0; do
    grep -q "$library" <<<"$depends" || { echo "the package does not depend on $library: $depends" >&2; exit 1; }
done
echo "$package: $(wc -l <<<"$contents") entries"
