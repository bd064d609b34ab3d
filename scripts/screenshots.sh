#!/usr/bin/env bash
# Takes screenshots of the real window under a virtual display, in English and Chinese, into
# docs/screenshots/. Needs a build (scripts/build.sh) and Xvfb, openbox and xdotool.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs/screenshots}"
mkdir -p "$out"
exec xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
set -euo pipefail
out="$1"
openbox >/dev/null 2>&1 &
sleep 1
for lang in en_US zh_CN; do
  home=$(mktemp -d)
  HOME="$home" XDG_DATA_HOME="$home/share" LANG="$lang.UTF-8" LC_ALL="$lang.UTF-8" build/host/linux/kestrel &
  pid=$!
  for _ in $(seq 50); do wid=$(xdotool search --onlyvisible --name "^Kestrel\$" 2>/dev/null | head -1 || true); [ -n "$wid" ] && break; sleep 0.2; done
  sleep 1
  import -window "$wid" "$out/home-$lang.png"
  xdotool mousemove --window "$wid" 28 22 click 1; sleep 1           # the gear: settings page
  import -window "$wid" "$out/settings-$lang.png"
  xdotool mousemove --window "$wid" 640 180 click 1; sleep 1         # the About row
  import -window "$wid" "$out/about-$lang.png"
  xdotool key --window "$wid" alt+F4 || true
  wait "$pid" || true
  rm -rf "$home"
done
' bash "$out"
