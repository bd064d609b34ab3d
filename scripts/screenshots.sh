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
xmodmap -e "keycode 248 = Select"   # a remote'"'"'s Select key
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
  xdotool key alt+F4 || true
  wait "$pid" || true
  rm -rf "$home"

  # The playlists page with saved playlists, the add page, the row actions and the rename page.
  home=$(mktemp -d)
  bash scripts/make-profile.sh "$home" "News" "http://127.0.0.1:9/news.m3u" "Sports" "http://127.0.0.1:9/sports.m3u"
  HOME="$home" XDG_DATA_HOME="$home/.local/share" LANG="$lang.UTF-8" LC_ALL="$lang.UTF-8" build/host/linux/kestrel &
  pid=$!
  for _ in $(seq 50); do wid=$(xdotool search --onlyvisible --name "^Kestrel\$" 2>/dev/null | head -1 || true); [ -n "$wid" ] && break; sleep 0.2; done
  xdotool windowactivate --sync "$wid" 2>/dev/null || true
  sleep 1
  xdotool key Down; sleep 0.5
  import -window "$wid" "$out/playlists-$lang.png"
  xdotool key Up Return; sleep 1
  import -window "$wid" "$out/add-$lang.png"
  xdotool mousemove --window "$wid" 28 22 click 1; sleep 1            # the back arrow
  xdotool key Down; sleep 0.3
  xdotool keydown Select; sleep 0.7; xdotool keydown Select; xdotool keyup Select; sleep 1   # a long press
  import -window "$wid" "$out/row-actions-$lang.png"
  xdotool key Return; sleep 1
  import -window "$wid" "$out/rename-$lang.png"
  xdotool key alt+F4 || true
  wait "$pid" || true
  rm -rf "$home"
done
' bash "$out"
