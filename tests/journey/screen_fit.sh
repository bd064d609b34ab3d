#!/usr/bin/env bash
# The real kestrel on a 1920x1080 screen at the display scales people use (Qt's scale factor, as a
# laptop's 150 % sets it): the window opens no larger than the screen, and its fullscreen button
# gives exactly the screen. A click on that button, at its place in the title bar, and Escape.
# Usage: screen_fit.sh KESTREL     Exit 77 (skipped) when no virtual display can start.
set -euo pipefail
kestrel=$(readlink -f "$1")
screen=1920x1080 needs="xdotool xwininfo openbox ffmpeg python3 curl" source "$(dirname "$0")/virtual_screen.sh" "$@"

fail() { echo "FAIL: $*"; exit 1; }
geometry() {  # the app's window as WIDTHxHEIGHT+X+Y, in the screen's pixels
  xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
                           /Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h "+" x "+" y}'
}
size_is() { [ "$(geometry "$1" | cut -d+ -f1)" = "$2" ]; }  # size_is WINDOW WIDTHxHEIGHT

mkdir -p "$work/www"
ffmpeg -loglevel error -f lavfi -i "testsrc2=size=320x180:rate=25" -t 60 -c:v mpeg2video -q:v 6 -f mpegts \
  "$work/www/ch0.ts"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
printf '#EXTM3U\n#EXTINF:-1,One\nhttp://127.0.0.1:%s/ch0.ts\n' "$port" > "$work/one.m3u"
(cd "$work/www" && exec python3 -m http.server "$port" --bind 127.0.0.1 > /dev/null 2>&1) &
until_ok 10 curl -s -o /dev/null "http://127.0.0.1:$port/ch0.ts" || fail "the test server did not start"
openbox > /dev/null 2>&1 &
sleep 1

# scale -> the window it opens at: 1280x764 logical pixels, or the screen where that is larger.
while read -r scale expected; do
  echo "== scale $scale"
  home="$work/home-$scale"
  mkdir -p "$home"
  HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" QT_SCALE_FACTOR="$scale" \
    "$kestrel" "$work/one.m3u" > "$work/app-$scale.log" 2>&1 &
  app_pid=$!
  # The top level, by its title: the video is a native window of the same process inside it.
  until_ok 20 bash -c "xdotool search --onlyvisible --pid $app_pid --name '^Kestrel\$' > /dev/null" ||
    fail "no window at scale $scale"
  wid=$(xdotool search --onlyvisible --pid "$app_pid" --name '^Kestrel$' | head -n 1)
  sleep 1.5
  opened=$(geometry "$wid")
  [ "${opened%%+*}" = "$expected" ] || fail "scale $scale: opened at $opened, not $expected"
  read -r w h x y <<< "$(echo "$opened" | tr 'x+' '  ')"
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1920 ] && [ $((y + h)) -le 1080 ] ||
    fail "scale $scale: $opened is not within the screen"

  # The fullscreen button is the second from the right of the title bar: at (1222, 22) of a window
  # of 1280x764 at scale 1, and where the layout scales that to.
  xdotool mousemove --window "$wid" $((w * 1222 / 1280)) $((h * 22 / 764)) click 1
  until_ok 5 size_is "$wid" 1920x1080 ||
    fail "scale $scale: fullscreen is $(geometry "$wid"), not the screen"
  [ "$(geometry "$wid")" = "1920x1080+0+0" ] || fail "scale $scale: fullscreen is $(geometry "$wid")"
  xdotool key Escape
  until_ok 5 size_is "$wid" "$expected" ||
    fail "scale $scale: Escape gave $(geometry "$wid"), not $expected"
  kill "$app_pid"
  wait "$app_pid" 2> /dev/null || true
  app_pid=""
done << 'CASES'
1 1280x764
1.25 1600x955
1.5 1920x1080
2 1920x1080
CASES
echo "PASS"
