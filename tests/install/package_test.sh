#!/usr/bin/env bash
# The install rules and the Debian package, used as a user would: `cmake --install` into a scratch
# prefix, then the package built with CPack, checked, unpacked into a scratch root and run from
# there with the library path unset (so the RPATH is what finds the app library); the installed
# kestrel is started under a virtual display with a playlist file and must show its window, add the
# playlist and read Qt's texts from the package. Debian's own checker, lintian, must find nothing to
# report. Nothing is installed on the machine.
# Usage: package_test.sh BUILD_DIR
set -euo pipefail
build=$(readlink -f "$1")
here=$(dirname "$(readlink -f "$0")")
for need in cpack dpkg-deb dpkg-shlibdeps file readelf lintian xvfb-run xdotool python3; do
  command -v "$need" >/dev/null || { bash "$here/../../scripts/install-deps.sh"; break; }
done
if [ -z "${PACKAGE_TEST_IN_XVFB:-}" ]; then
  PACKAGE_TEST_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" "$@"
fi
version=$(sed -n 's/^KESTREL_VERSION:STRING=//p' "$build/CMakeCache.txt")
work=$(mktemp -d)
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
step() { echo "== $*"; }
unset LD_LIBRARY_PATH

step "cmake --install into a scratch prefix: both programs run from there"
cmake --install "$build" --prefix "$work/prefix" >/dev/null
[ "$("$work/prefix/bin/kestrel-playlist" --version)" = "kestrel-playlist $version" ] || fail "tool version"
[ "$("$work/prefix/bin/kestrel" --version)" = "kestrel $version" ] || fail "kestrel version from the prefix"

step "the package"
cpack --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/pkg/kestrel_*.deb)
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "kestrel_${version}_${arch}.deb" ] || fail "package file name $(basename "$deb")"
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = kestrel ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = video ] || fail "Section: $(field Section)"
depends=$(field Depends)
echo "Depends: $depends"
# libmpv is opened at run time, so named by hand; the others are found by dpkg-shlibdeps.
for package in libmpv2 libc6 libstdc++6 libssl3 libuuid1 libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 \
  libqt6opengl6 libqt6dbus6; do
  echo "$depends" | tr ',' '\n' | awk '{print $1}' | grep -qxF "$package" || fail "Depends lacks $package"
done
echo "size: $(du -k "$deb" | cut -f1) KiB"

step "lintian: no error and no warning"
# A tag that had to stay would be overridden in the package itself, with the reason beside it;
# lintian then no longer counts it.
lintian --fail-on error,warning "$deb" || fail "lintian reports errors or warnings (above)"

step "the files it installs, and nothing else"
dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./||' | sort >"$work/packaged"
sort >"$work/expected" <<LIST
usr/bin/kestrel
usr/bin/kestrel-playlist
usr/lib/kestrel/libapp.so
usr/share/applications/com.tarnwick.kestrel.desktop
usr/share/doc/kestrel/changelog.gz
usr/share/doc/kestrel/copyright
usr/share/icons/hicolor/128x128/apps/com.tarnwick.kestrel.png
usr/share/icons/hicolor/16x16/apps/com.tarnwick.kestrel.png
usr/share/icons/hicolor/22x22/apps/com.tarnwick.kestrel.png
usr/share/icons/hicolor/24x24/apps/com.tarnwick.kestrel.png
usr/share/icons/hicolor/256x256/apps/com.tarnwick.kestrel.png
usr/share/icons/hicolor/32x32/apps/com.tarnwick.kestrel.png
usr/share/icons/hicolor/48x48/apps/com.tarnwick.kestrel.png
usr/share/icons/hicolor/64x64/apps/com.tarnwick.kestrel.png
usr/share/icons/hicolor/scalable/apps/com.tarnwick.kestrel.svg
usr/share/kestrel/translations/qtbase_zh_CN.qm
usr/share/man/man1/kestrel-playlist.1.gz
usr/share/man/man1/kestrel.1.gz
usr/share/metainfo/com.tarnwick.kestrel.metainfo.xml
LIST
diff "$work/expected" "$work/packaged" || fail "the package's files differ (< expected, > packaged)"
root="$work/root"
dpkg-deb -x "$deb" "$root"
# Each icon is as large as its folder says, a real PNG.
for png in "$root"/usr/share/icons/hicolor/*/apps/*.png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  python3 - "$png" "$size" <<'PY' || fail "$png is not a ${size} PNG"
import struct, sys
data = open(sys.argv[1], "rb").read(24)
width, height = struct.unpack(">II", data[16:24])
sys.exit(0 if data[:8] == b"\x89PNG\r\n\x1a\n" and f"{width}x{height}" == sys.argv[2] else 1)
PY
done
grep -qx "Icon=com.tarnwick.kestrel" "$root/usr/share/applications/com.tarnwick.kestrel.desktop" || fail "Icon="
grep -qx "Exec=kestrel %f" "$root/usr/share/applications/com.tarnwick.kestrel.desktop" || fail "Exec="
# Each manual page is made from its program's --help: it names this version and every option.
for program in kestrel kestrel-playlist; do
  manual=$(zcat "$root/usr/share/man/man1/$program.1.gz" | sed 's/\\-/-/g')
  grep -qF "\"$program $version\"" <<< "$manual" || fail "$program's manual page is not of version $version"
  for option in $("$root/usr/bin/$program" --help | grep -oE -- '--[a-z]+' | sort -u); do
    grep -qF -- "$option" <<< "$manual" || fail "$program's manual page lacks $option"
  done
done

step "run from the scratch root: the RPATH finds the app library there"
runpath=$(readelf -d "$root/usr/bin/kestrel" | sed -n 's/.*R\(UN\)\{0,1\}PATH.*\[\(.*\)\]/\2/p')
[ "$runpath" = '$ORIGIN/../lib/kestrel' ] || fail "kestrel's RPATH is '$runpath'"
# Read whole before searching: grep -q stops early, and under pipefail ldd's broken pipe fails the test.
libraries=$(ldd "$root/usr/bin/kestrel")
grep -qF "libapp.so => $root/usr/bin/../lib/kestrel/libapp.so" <<< "$libraries" \
  || fail "libapp.so is not found in the root: $(grep libapp <<< "$libraries")"
[ "$("$root/usr/bin/kestrel-playlist" --version)" = "kestrel-playlist $version" ] || fail "installed tool version"
[ "$("$root/usr/bin/kestrel" --version)" = "kestrel $version" ] || fail "installed kestrel version"

step "the installed kestrel opens a playlist file under the virtual display"
mkdir -p "$work/home" "$work/playlists"
printf '#EXTM3U\n#EXTINF:-1 group-title="News",News One\nhttp://127.0.0.1:9/one.ts\n' >"$work/playlists/Local TV.m3u"
export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config"
store="$XDG_DATA_HOME/com.tarnwick/kestrel/preferences.json"
key=kestrel.$(printf '%s' cachedMyChannelLists | md5sum | cut -c1-32)
saved_lists() {  # the saved playlists as the installed tool deciphers them
  python3 -c 'import json, sys; print(json.load(open(sys.argv[1])).get(sys.argv[2], ""), end="")' "$store" "$key" \
    2>/dev/null | "$root/usr/bin/kestrel-playlist" decrypt - 2>/dev/null || true
}
# In Chinese, so that Qt's texts installed with it are used too.
LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 "$root/usr/bin/kestrel" "$work/playlists/Local TV.m3u" >"$work/app.log" 2>&1 &
app_pid=$!
window=""
lists=""
deadline=$((SECONDS + 60))
until [ -n "$window" ] && [ -n "$lists" ]; do
  [ $SECONDS -lt $deadline ] && kill -0 "$app_pid" 2>/dev/null || { cat "$work/app.log"; fail "no window, or no playlist saved"; }
  sleep 0.3
  window=$(xdotool search --onlyvisible --name "^Kestrel$" 2>/dev/null | head -1 || true)
  lists=$(saved_lists)
done
echo "window $window; saved playlists: $lists"
echo "$lists" | grep -qx '\[{"name":"Local TV","url":"'"$HOME"'/Documents/m3ufiles/[^"]*\.m3u","from":"file"}\]' \
  || fail "the saved playlists"
grep -qF "$root/usr/share/kestrel/translations/qtbase_zh_CN.qm" "/proc/$app_pid/maps" \
  || fail "Qt's Chinese texts were not read from the package's folder"
echo "package test passed"
