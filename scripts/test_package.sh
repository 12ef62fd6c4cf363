#!/usr/bin/env bash
# Builds the Debian package (scripts/package.sh) and checks it: its fields and
# dependencies, its file list, the desktop entry and the metainfo file by
# their validators, and the program unpacked into a scratch root answering
# --version and --help.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/package.sh >/dev/null
deb=$(ls build-deb/gtfs-jp-editor_*_*.deb)
id=jp.tamarack.gtfs_jp_editor
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = gtfs-jp-editor ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$(sed -n 's/^project(gtfs_jp_editor VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)" ] \
  || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"

# Dependencies: Debian 12's own packages only, the run-time ones named.
depends=$(field Depends)
for want in qt6-qpa-plugins qt6-translations-l10n fonts-noto-cjk fonts-vlgothic mecab-ipadic-utf8 libmecab2 libqpdf29 libqt6widgets6 libqt6gui6 libqt6core6 libzip4 libc6; do
  grep -Eq "(^|, )$want( |,|$)" <<<"$depends" || fail "Depends lacks $want: $depends"
done
for name in $(sed 's/([^)]*)//g; s/|/,/g; s/,/ /g' <<<"$depends"); do
  apt-cache show "$name" >/dev/null 2>&1 || fail "Depends names $name, which Debian does not have"
done
grep -q asan <<<"$depends" && fail "Depends names a sanitizer runtime: $depends"

# The files, exactly.
expected="/usr/bin/gtfs-jp-editor
/usr/share/applications/$id.desktop
/usr/share/doc/gtfs-jp-editor/copyright
/usr/share/icons/hicolor/128x128/apps/$id.png
/usr/share/icons/hicolor/256x256/apps/$id.png
/usr/share/icons/hicolor/32x32/apps/$id.png
/usr/share/icons/hicolor/48x48/apps/$id.png
/usr/share/icons/hicolor/64x64/apps/$id.png
/usr/share/icons/hicolor/scalable/apps/$id.svg
/usr/share/metainfo/$id.metainfo.xml"
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./|/|' | sort)
[ "$files" = "$expected" ] || fail "file list differs:
$(diff <(echo "$expected") <(echo "$files"))"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/$id.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" >/dev/null \
  || { appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml"; fail "metainfo"; }
grep -qx "Exec=gtfs-jp-editor %f" "$root/usr/share/applications/$id.desktop" || fail "Exec line"
grep -qx "Icon=$id" "$root/usr/share/applications/$id.desktop" || fail "Icon line"
# Feed files only: an entry that claims folders becomes the file manager for
# them, so opening a folder from the program would start the program again.
grep -qx "MimeType=text/csv;" "$root/usr/share/applications/$id.desktop" || fail "MimeType line"
for size in 32 48 64 128 256; do
  file "$root/usr/share/icons/hicolor/${size}x$size/apps/$id.png" | grep -q "$size x $size" \
    || fail "icon ${size}x$size is not that size"
done
file "$root/usr/bin/gtfs-jp-editor" | grep -q "not stripped" && fail "program not stripped"

# The program answers without a display.
version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/gtfs-jp-editor" --version)
[ "$version" = "Tamarack GTFS Editor (gtfs-jp-editor) $(field Version)" ] || fail "--version: $version"
# Read whole before it is searched: grep -q stops at its first line, and the
# long usage text would then end on a closed pipe.
usage=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/gtfs-jp-editor" --help)
grep -q '^使い方: gtfs-jp-editor' <<<"$usage" || fail "--help"

# It starts on a folder (offscreen) and keeps running until stopped.
mkdir -p "$root/home" "$root/feed"
printf 'stop_id,stop_name\r\nS1,A\r\n' > "$root/feed/stops.txt"
code=0
HOME="$root/home" XDG_DATA_HOME="$root/home/.local/share" QT_QPA_PLATFORM=offscreen \
  timeout 5 "$root/usr/bin/gtfs-jp-editor" "$root/feed" >/dev/null 2>&1 || code=$?
[ "$code" -eq 124 ] || fail "the program ended by itself with $code"

[ "$failures" -eq 0 ] || { echo "package: $failures failure(s)"; exit 1; }
echo "package: $deb passed"
