#!/usr/bin/env bash
# The first-run journey with the real kestrel under a virtual display, driven by real key and
# mouse input: add a web playlist and a file playlist, switch, zap, quit, start again on the same
# channel, switch playlists from the channel menu, open a playlist file from the command line.
# Usage: journey.sh KESTREL KESTREL_PLAYLIST     Exit 77 (skipped) when no virtual display can start.
set -euo pipefail
kestrel=$(readlink -f "$1")
tool=$(readlink -f "$2")
screen=1600x1000 needs="xdotool xmodmap openbox ffmpeg python3 curl" source "$(dirname "$0")/virtual_screen.sh" "$@"

fail() {
  echo "FAIL: $*"; echo "--- server log"; tail -n 20 "$work/server.log" || true
  [ -n "${JOURNEY_SHOTS:-}" ] && import -window root "$JOURNEY_SHOTS/failure.png"
  exit 1
}
step() { echo "== $*"; }

# Channels and playlists on a local server.
mkdir -p "$work/www" "$work/home/Documents" "$work/files"
for i in 0 1 2 3; do
  ffmpeg -loglevel error -f lavfi -i "testsrc2=size=320x180:rate=25" -t 60 -c:v mpeg2video -q:v 6 \
    -f mpegts "$work/www/ch$i.ts"
done
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
base="http://127.0.0.1:$port"
printf '#EXTM3U\n#EXTINF:-1 group-title="Web",Web One\n%s/ch0.ts\n#EXTINF:-1 group-title="Web",Web Two\n%s/ch1.ts\n' \
  "$base" "$base" > "$work/www/web.m3u"
printf 'File One,Local,%s/ch2.ts\nFile Two,Local,%s/ch3.ts\n' "$base" "$base" > "$work/files/local.txt"
(cd "$work/www" && exec python3 -u -m http.server "$port" --bind 127.0.0.1 > "$work/server.log" 2>&1) &
for _ in $(seq 50); do curl -s -o /dev/null "$base/web.m3u" 2>/dev/null && break; python3 -c 'import time; time.sleep(0.1)'; done

openbox >/dev/null 2>&1 &
sleep 1
# A remote's Select key, as its driver maps it; xdotool would otherwise borrow a keycode briefly.
xmodmap -e "keycode 248 = Select"
xmodmap -pke | grep -q "= Select" || fail "could not map the Select key"

store="$work/home/.local/share/com.tarnwick/kestrel/preferences.json"
key() { printf '%s' "$1" | md5sum | cut -c1-32; }
# The stored value of a key literal: integers as they are, texts deciphered.
stored() {
  python3 - "$store" "kestrel.$(key "$1")" <<'PY' > "$work/value"
import json, sys
try:
    value = json.load(open(sys.argv[1])).get(sys.argv[2])
except FileNotFoundError:
    value = None
print("" if value is None else value, end="")
PY
  if grep -qE '^-?[0-9]+$' "$work/value" || [ ! -s "$work/value" ]; then cat "$work/value"; else "$tool" decrypt "$work/value"; fi
}
served() { grep -c "GET /$1 " "$work/server.log" || true; }
wait_for() {  # wait_for SECONDS COMMAND...: until the command succeeds
  local until=$((SECONDS + $1)); shift
  until "$@"; do [ $SECONDS -lt $until ] || return 1; sleep 0.3; done
}

start_app() {  # start_app [FILE]
  HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8 \
    "$kestrel" "$@" >> "$work/app.log" 2>&1 &
  app_pid=$!
  wait_for 30 bash -c 'xdotool search --onlyvisible --name "^Kestrel$" >/dev/null 2>&1' || fail "no window"
  sleep 1.5
  wid=$(xdotool getactivewindow)  # the frameless window that holds the keyboard focus
}
quit_app() {
  xdotool key alt+F4
  wait "$app_pid" || fail "kestrel ended with an error"
  app_pid=""
}
press() { for k in "$@"; do xdotool key "$k"; sleep 0.4; done; }
type_text() { xdotool type --delay 20 "$1"; sleep 0.3; }

step "first start: the playlists page, with the add button focused"
start_app
[ -z "$(stored cachedTvState)" ] || fail "a fresh profile holds a home choice"

step "add a playlist from its web address"
press Return                         # the add button: the add page opens with the name field focused
type_text "My Web TV"; press Return  # on to the address field
type_text "$base/web.m3u"; press Return Return   # on to Done, and press it
wait_for 15 bash -c "[ \"\$(grep -c 'web.m3u' '$work/server.log')\" -ge 1 ]" || fail "the playlist was not fetched"
# Saved once the download is parsed, and written by the store's writer after that.
saved_web() { [ "$(stored cachedMyChannelLists)" = "[{\"name\":\"My Web TV\",\"url\":\"$base/web.m3u\",\"from\":\"url\"}]" ]; }
wait_for 10 saved_web || fail "saved playlists: $(stored cachedMyChannelLists)"

step "add a playlist from a file"
press Return                          # focus is back on the add button
type_text "My File TV"; press Tab Tab Tab   # name, address, Done, then the file button
press Return; sleep 1.5               # Qt's file dialog, its file name field focused
type_text "$work/files/local.txt"; press Return; sleep 1.5
lists=$(stored cachedMyChannelLists)
echo "$lists" | grep -q '"name":"My File TV","url":"'"$work/home/Documents/m3ufiles/"'.*\.txt","from":"file"' \
  || fail "saved playlists after the file: $lists"

step "switch to the web playlist: the player plays its first channel"
press Down Return
wait_for 20 bash -c "[ \"\$(grep -c 'GET /ch0.ts' '$work/server.log')\" -ge 1 ]" || fail "channel 1 was not played"
[ "$(stored cachedTvState)" = 1 ] || fail "the player is not the home screen"
[ "$(stored cachedUrl)" = "$base/web.m3u" ] || fail "cachedUrl: $(stored cachedUrl)"

step "Down zaps to the next channel"
press Down
wait_for 20 bash -c "[ \"\$(grep -c 'GET /ch1.ts' '$work/server.log')\" -ge 1 ]" || fail "channel 2 was not played"
[ "$(stored cachedPlayingMenuIndex)/$(stored cachedPlayingChannelIndex)" = "1/1" ] || fail "positions not stored"

step "the picture and the banner, the menu by a click, fullscreen and back with Escape"
mean() { convert "$1" -crop "$2" -colorspace gray -format "%[fx:mean]" info:; }
# The window as the screen shows it (import cannot read a window with an alpha channel directly).
shot() {
  local geometry
  wid=$(xdotool getactivewindow)
  geometry=$(xwininfo -id "$wid" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h "+" x "+" y}')
  import -window root -crop "$geometry" +repage "$1"
}
above() { python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) > float(sys.argv[2]) else 1)" "$1" "$2"; }
shot "$work/player.png"
[ -n "${JOURNEY_SHOTS:-}" ] && cp "$work/player.png" "$JOURNEY_SHOTS/player.png"
above "$(mean "$work/player.png" 800x400+240+150)" 0.15 || fail "the video area is black"
columns_before=$(mean "$work/player.png" 180x500+10+100)
xdotool mousemove --window "$wid" 640 400 click 1; sleep 1
shot "$work/menu.png"
[ -n "${JOURNEY_SHOTS:-}" ] && cp "$work/menu.png" "$JOURNEY_SHOTS/menu.png"
above "$columns_before" "$(mean "$work/menu.png" 180x500+10+100)" || fail "a click did not open the menu"
xdotool mousemove --window "$wid" 1100 500 click 1; sleep 1   # beside the columns: closes it
xdotool mousemove --window "$wid" 1222 22 click 1; sleep 1.5  # the title bar's fullscreen button
size() { wid=$(xdotool getactivewindow); xwininfo -id "$wid" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }
[ "$(size)" = "1600x1000" ] || fail "not fullscreen: $(size)"
press Escape; sleep 1
[ "$(size)" = "1280x764" ] || fail "Escape did not leave fullscreen: $(size)"

step "quit, start again: the same channel plays"
quit_app
before=$(served ch1.ts)
start_app
wait_for 20 bash -c "[ \"\$(grep -c 'GET /ch1.ts' '$work/server.log')\" -gt $before ]" || fail "did not resume on channel 2"
if [ -n "${JOURNEY_SHOTS:-}" ]; then sleep 1; shot "$JOURNEY_SHOTS/player-banner.png"; fi  # the banner shows for 3 s

step "channel menu, entry 0, the other playlist"
press Select; sleep 1                 # the menu, on the playing channel
[ -n "${JOURNEY_SHOTS:-}" ] && import -window root "$JOURNEY_SHOTS/menu.png"
press Left Up Up Select; sleep 1.5    # the groups, up to SwitchLine: the playlists page
[ -n "${JOURNEY_SHOTS:-}" ] && import -window root "$JOURNEY_SHOTS/playlists-menu.png"
press Down Down Return                # the add button, then the second playlist
wait_for 20 bash -c "[ \"\$(grep -c 'GET /ch2.ts' '$work/server.log')\" -ge 1 ]" || fail "the file playlist did not play"
groups=$(stored cachedChannelLists)
echo "$groups" | grep -q '"name":"Local"' || fail "groups in use: $groups"
[ -z "$(stored cachedUrl)" ] || fail "cachedUrl should be gone for a file playlist"
quit_app

step "a playlist file opened from the desktop (kestrel FILE) is added and plays, over the player's home"
printf '#EXTM3U\n#EXTINF:-1 group-title="Desk",Desk One\n%s/ch3.ts\n' "$base" > "$work/files/Desk TV.m3u"
before=$(served ch3.ts)
start_app "$work/files/Desk TV.m3u"
wait_for 20 bash -c "[ \"\$(grep -c 'GET /ch3.ts' '$work/server.log')\" -gt $before ]" || fail "the opened file did not play"
lists=$(stored cachedMyChannelLists)
echo "$lists" | grep -q '"name":"My File TV".*,{"name":"Desk TV","url":"'"$work/home/Documents/m3ufiles/"'[^"]*\.m3u","from":"file"}]$' \
  || fail "saved playlists after opening a file: $lists"
quit_app

step "the same file again is switched to, not added twice"
before=$(served ch3.ts)
start_app "$work/files/Desk TV.m3u"
wait_for 20 bash -c "[ \"\$(grep -c 'GET /ch3.ts' '$work/server.log')\" -gt $before ]" || fail "the file did not play again"
[ "$(stored cachedMyChannelLists)" = "$lists" ] || fail "saved playlists changed: $(stored cachedMyChannelLists)"
quit_app
echo "journey passed"
