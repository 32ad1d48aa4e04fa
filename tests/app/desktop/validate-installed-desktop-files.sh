#!/usr/bin/env bash
# Installs the project into a temporary prefix and checks what the desktop reads: the desktop entry
# (desktop-file-validate), the AppStream metainfo (appstreamcli) and the icon, beside both programs.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
desktop-file-validate "$prefix/share/applications/com.zorvantis.zorvmusic.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/com.zorvantis.zorvmusic.metainfo.xml"
for file in bin/zorvmusic bin/zorvmusic-cli share/icons/hicolor/scalable/apps/com.zorvantis.zorvmusic.svg \
            share/icons/hicolor/256x256/apps/com.zorvantis.zorvmusic.png; do
    [[ -s "$prefix/$file" ]] || { echo "missing from the installation: $file" >&2; exit 1; }
done
grep -q '^MimeType=.*x-scheme-handler/zorvmusic;' "$prefix/share/applications/com.zorvantis.zorvmusic.desktop"
grep -q '^Exec=env GLIBC_TUNABLES=glibc.malloc.hugetlb=1 zorvmusic %U$' "$prefix/share/applications/com.zorvantis.zorvmusic.desktop"
