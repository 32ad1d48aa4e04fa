#!/usr/bin/env bash
# Makes the Debian package from a built tree with CPack and checks what it carries: both programs,
# stripped, with their debug information in a -dbgsym package of its own; the desktop entry, the metainfo,
# both icons, the man pages and the shell completions; the libraries the programs need as dependencies;
# and all of it in a package of a few megabytes.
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
            ./usr/share/icons/hicolor/256x256/apps/com.zorvantis.zorvmusic.png \
            ./usr/share/man/man1/zorvmusic.1.gz ./usr/share/man/man1/zorvmusic-cli.1.gz \
            ./usr/share/bash-completion/completions/zorvmusic-cli \
            ./usr/share/fish/vendor_completions.d/zorvmusic-cli.fish; do
    grep -q " $file\$" <<<"$contents" || { echo "missing from the package: $file" >&2; exit 1; }
done
size=$(stat -c %s "$package")
((size < 10 * 1024 * 1024)) || { echo "the package is $size bytes; it should be under 10 MB" >&2; exit 1; }
unpacked=$out/unpacked
dpkg-deb -x "$package" "$unpacked"
debug_contents=$(dpkg-deb -c "$out"/*-dbgsym*.ddeb)
for program in zorvmusic zorvmusic-cli; do
    described=$(file -b "$unpacked/usr/bin/$program")
    [[ $described == *", stripped"* ]] || { echo "$program is not stripped: $described" >&2; exit 1; }
    # Both ends of the link between the program and its debug information: the program names the file,
    # and the debug package holds it under the program's build id.
    build_id=$(readelf -n "$unpacked/usr/bin/$program" | sed -n 's/.*Build ID: \([0-9a-f]*\).*/\1/p')
    grep -q "/usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug\$" <<<"$debug_contents" ||
        { echo "the debug package holds no debug information for $program ($build_id)" >&2; exit 1; }
done
zcat "$unpacked/usr/share/man/man1/zorvmusic-cli.1.gz" | grep -q '^\.TH ZORVMUSIC-CLI 1' ||
    { echo "the man page of zorvmusic-cli is not one" >&2; exit 1; }
depends=$(dpkg-deb -f "$package" Depends)
for library in libqt6quick6 libavformat59 libpulse0; do
    grep -q "$library" <<<"$depends" || { echo "the package does not depend on $library: $depends" >&2; exit 1; }
done
echo "$package: $(wc -l <<<"$contents") entries"
