#!/usr/bin/env bash
# The installed kestrel.exe under Wine, judged from outside as a user sees it: the window's place
# and size, the screen's pixels and the store file. A playlist is added from a local web server by
# keys, its red channel plays in the video view, Down zaps to the blue one, the channel banner and
# the channel menu are drawn over the video; fullscreen and back, minimise and restore, a drag and an
# edge resize go through the host's window; closing ends the process with 0; the store lies under
# %APPDATA%\com.tarnwick\kestrel in a profile whose name is not ASCII, and the next start resumes
# the blue channel.
# Usage: app_journey.sh BIN   (BIN: the installed folder holding kestrel.exe). Run by
# scripts/wine-tests.sh, which sets up Wine (WINEPREFIX, USER, DISPLAY).
set -euo pipefail
bin=$(readlink -f "$1")
work=$(mktemp -d)
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  kill $(jobs -p) 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
shots="${JOURNEY_SHOTS:-}"
fail() {
  echo "FAIL: $*"
  echo "--- kestrel's output"; grep -v ':fixme:' "$work/app.log" | tail -n 30 || true
  echo "--- server log"; tail -n 10 "$work/server.log" || true
  [ -n "$shots" ] && import -window root "$shots/wine-failure.png"
  exit 1
}
step() { echo "== $*"; }
source "$(dirname "$0")/../support/until_ok.sh"

# Two channels of one colour each on a local web server.
mkdir -p "$work/www"
for colour in red blue; do
  ffmpeg -loglevel error -f lavfi -i "color=c=$colour:size=320x180:rate=25" -t 120 -c:v mpeg2video -q:v 4 \
    -f mpegts "$work/www/$colour.ts"
done
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
base="http://127.0.0.1:$port"
printf '#EXTM3U\n#EXTINF:-1 group-title="Colours",Red\n%s/red.ts\n#EXTINF:-1 group-title="Colours",Blue\n%s/blue.ts\n' \
  "$base" "$base" >"$work/www/colours.m3u"
(cd "$work/www" && exec python3 -u -m http.server "$port" --bind 127.0.0.1 >"$work/server.log" 2>&1) &
until_ok 10 curl -s -o /dev/null "$base/colours.m3u" || fail "the web server did not start"
served() { grep -c "GET /$1 " "$work/server.log" || true; }

store="$WINEPREFIX/drive_c/users/$USER/AppData/Roaming/com.tarnwick/kestrel/preferences.json"
key() { printf '%s' "$1" | md5sum | cut -c1-32; }
# The stored value of a key: integers as they are, texts deciphered by kestrel-playlist.exe.
stored() {
  local value
  value=$(python3 -c 'import json,sys
try: v = json.load(open(sys.argv[1])).get(sys.argv[2])
except FileNotFoundError: v = None
print("" if v is None else v, end="")' "$store" "kestrel.$(key "$1")")
  if [[ "$value" =~ ^-?[0-9]+$ ]] || [ -z "$value" ]; then printf '%s' "$value"; else
    printf '%s' "$value" | wine "$bin/kestrel-playlist.exe" decrypt - 2>/dev/null | tr -d '\r'; fi
}

window=""
find_window() { window=$(xdotool search --onlyvisible --name '^Kestrel$' 2>/dev/null | head -1); [ -n "$window" ]; }
geometry() {  # the window as WIDTHxHEIGHT+X+Y on the screen
  xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h "+" x "+" y}'
}
# Wine hands the Unix variables named QT_* to Windows programs only as WINEQT_*. The focus trace goes
# to the standard error that Qt would otherwise leave for the debugger.
start_app() {
  (cd "$bin" && WINEQT_FORCE_STDERR_LOGGING=1 WINEQT_LOGGING_RULES="kestrel.focus.debug=true" \
    exec wine ./kestrel.exe "$@" >>"$work/app.log" 2>&1) &
  app_pid=$!
  until_ok 60 find_window || fail "no window"
  sleep 2
  # Return closed the last window as it went down (buttons act on Enter's press), so its release
  # went to no window and Wine still holds it down: the release a keyboard would give the new one.
  xdotool keyup --window "$window" Return
}
# Where the keyboard focus is, from the app's focus trace.
focused() { grep -a 'kestrel.focus: focus ' "$work/app.log" | tail -n 1 | awk '{print $3}'; }
focused_on() { [ "$(focused)" = "$1" ]; }
focus_is() { until_ok 5 focused_on "$1" || fail "focus is on $(focused), not $1 ($2)"; }
# Where a kestrel.exe that does not end waits: every thread's stack, from Wine's debugger (which
# the Wine set-up turns off for crashes).
stacks() {
  local wpid
  wpid=$(WINEDLLOVERRIDES="mscoree,mshtml=" timeout 30 wine winedbg --command "info proc" 2>/dev/null |
    awk "/'kestrel.exe'/ {print \$1; exit}")
  [ -n "$wpid" ] || return 0
  printf 'attach 0x%s\nbt all\ndetach\nquit\n' "$wpid" |
    WINEDLLOVERRIDES="mscoree,mshtml=" timeout 120 wine winedbg 2>&1 |
    awk '/^Backtracing for thread/ {mine = /kestrel\.exe/} mine' | head -n 300 || true
}
ends_with_0() {
  until_ok 90 bash -c "! kill -0 $app_pid 2>/dev/null" || { stacks; fail "kestrel.exe did not end"; }
  local status=0
  wait "$app_pid" || status=$?
  app_pid=""
  [ "$status" -eq 0 ] || fail "kestrel.exe ended with $status"
}
press() { for k in "$@"; do xdotool key --window "$window" "$k"; sleep 0.5; done; }
type_text() { xdotool type --window "$window" --delay 30 "$1"; sleep 0.3; }
shot() { import -window root -crop "$(geometry)" +repage "$1"; [ -z "$shots" ] || cp "$1" "$shots/wine-$(basename "$1")"; }
# The share of pixels in a part of a picture close to a colour (R,G,B).
share() {
  python3 - "$@" <<'PY'
import subprocess, sys
picture, crop, rgb = sys.argv[1], sys.argv[2], [int(v) for v in sys.argv[3].split(",")]
raw = subprocess.run(["convert", picture, "-crop", crop, "+repage", "-depth", "8", "rgb:-"], capture_output=True).stdout
pixels = [raw[i:i + 3] for i in range(0, len(raw), 3)]
close = sum(1 for p in pixels if all(abs(p[c] - rgb[c]) <= 40 for c in range(3)))
print(f"{close / max(len(pixels), 1):.3f}")
PY
}
at_least() { python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) >= float(sys.argv[2]) else 1)" "$1" "$2"; }

# Kestrel's window is a child of the host's window and is drawn with OpenGL. Wine 8 shows nothing
# of what OpenGL draws in a child window: where a probe shows that, the checks of the screen's
# pixels are skipped, by name, and everything else is still judged.
x86_64-w64-mingw32-gcc -O1 -o "$work/gl_child_probe.exe" "$(dirname "$0")/gl_child_probe.c" -mwindows -lopengl32 -lgdi32
wine "$work/gl_child_probe.exe" &
probe_pid=$!
sleep 5
import -window root "$work/probe.png"
wait "$probe_pid" || true
pixels=yes
if [ "$(convert "$work/probe.png" -crop 1x1+300+300 -format '%[pixel:p{0,0}]' info:)" != "srgb(255,0,0)" ]; then
  pixels=""
  echo "SKIPPED: the screen's pixels (Wine limit: this Wine shows nothing of what OpenGL draws in a child window)"
fi
# Runs a pixel check where this Wine can show the picture.
seen() { [ -z "$pixels" ] || "$@"; }

xmodmap -e "keycode 248 = Select"  # a remote's Select key, as its driver maps it; before Wine reads the map

step "first start: the playlists page at its size"
rm -rf "$(dirname "$store")"  # a first start, whatever the tests before left
start_app
echo "window: $(geometry)"
[ "$(geometry | cut -d+ -f1)" = "1280x764" ] || fail "the first window is $(geometry), not 1280x764"
shot "$work/first.png"

step "add a playlist from its web address, by keys"
press Return
type_text "Colours"; press Return
type_text "$base/colours.m3u"; press Return Return
until_ok 20 bash -c "[ \"\$(grep -c 'colours.m3u' '$work/server.log')\" -ge 2 ]" || fail "the playlist was not fetched"
saved() { [ "$(stored cachedMyChannelLists)" = "[{\"name\":\"Colours\",\"url\":\"$base/colours.m3u\",\"from\":\"url\"}]" ]; }
until_ok 20 saved || fail "saved playlists: $(stored cachedMyChannelLists)"

step "switch to it: the red channel plays in the video view"
press Down Return
until_ok 30 bash -c "[ \"\$(grep -c 'GET /red.ts' '$work/server.log')\" -ge 1 ]" || fail "the red channel was not asked for"
red_shown() { shot "$work/red.png"; at_least "$(share "$work/red.png" 600x300+340+230 255,0,0)" 0.9; }
until_ok 30 seen red_shown || fail "no red picture: $(share "$work/red.png" 600x300+340+230 255,0,0) of the middle is red"

step "Down zaps to the blue channel, with the banner over the video"
press Down
until_ok 30 bash -c "[ \"\$(grep -c 'GET /blue.ts' '$work/server.log')\" -ge 1 ]" || fail "the blue channel was not asked for"
blue_shown() { shot "$work/blue.png"; at_least "$(share "$work/blue.png" 600x300+340+230 0,0,255)" 0.9; }
until_ok 30 seen blue_shown || fail "no blue picture"
[ "$(stored cachedPlayingMenuIndex)/$(stored cachedPlayingChannelIndex)" = "1/1" ] ||
  fail "stored position: $(stored cachedPlayingMenuIndex)/$(stored cachedPlayingChannelIndex)"

step "Select opens the channel menu over the video"
# The player takes keys once the channel is ready, which a busy machine may leave for later: the
# user presses again.
menu_opens() { press Select; until_ok 3 focused_on channelColumn; }
until_ok 30 menu_opens || fail "focus is on $(focused), not channelColumn (Select on the player)"
sleep 1
shot "$work/menu.png"
menu_over_video() {
  whole_blue=$(share "$work/menu.png" 1280x700+0+64 0,0,255)
  python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) < 0.8 else 1)" "$whole_blue"
}
seen menu_over_video || fail "no menu over the video ($whole_blue blue)"
press Escape
focus_is tvPlayer "Escape closed the menu"

step "fullscreen by keys, and back with Escape"
press Escape
focus_is fullScreenButton "Escape on the windowed player enters its title bar"
press Return
is_geometry() { [ "$(geometry)" = "$1" ]; }
until_ok 10 is_geometry 1600x1000+0+0 || fail "not fullscreen: $(geometry)"
seen blue_shown || fail "no blue picture in fullscreen"
press Escape
until_ok 10 is_geometry 1280x764+160+118 || fail "Escape did not leave fullscreen: $(geometry)"

step "a drag on the title bar moves the window, a drag on its right edge widens it"
read -r x y < <(geometry | awk -F'[x+]' '{print $3, $4}')
xdotool mousemove $((x + 640)) $((y + 20)) mousedown 1 sleep 0.3 mousemove $((x + 700)) $((y + 60)) sleep 0.3 \
  mousemove $((x + 740)) $((y + 100)) sleep 0.3 mouseup 1
sleep 1
[ "$(geometry)" = "1280x764+$((x + 100))+$((y + 80))" ] || fail "the drag left the window at $(geometry)"
read -r x y < <(geometry | awk -F'[x+]' '{print $3, $4}')
xdotool mousemove $((x + 1278)) $((y + 400)) mousedown 1 sleep 0.3 mousemove $((x + 1300)) $((y + 400)) sleep 0.3 \
  mousemove $((x + 1338)) $((y + 400)) sleep 0.3 mouseup 1
sleep 1
[ "$(geometry | cut -d+ -f1)" = "1340x764" ] || fail "the edge drag left the window at $(geometry)"
seen blue_shown || fail "no blue picture after the resize"

step "minimise by keys; a second start brings it back and ends"
press Escape Left
focus_is minimizeButton "Left from the fullscreen button"
press Return
# A window without a window manager, as Wine's are here, is minimised to a small bar at the
# screen's bottom left, as Windows 3 did.
minimised() { [ "$(geometry | cut -dx -f1)" -lt 300 ]; }
until_ok 10 minimised || fail "still on screen after minimise: $(geometry)"
(cd "$bin" && timeout 60 wine ./kestrel.exe >>"$work/app.log" 2>&1) || fail "the second start ended with $?"
restored() { [ "$(geometry | cut -d+ -f1)" = "1340x764" ]; }
until_ok 10 restored || fail "not restored by the second start: $(geometry)"

step "close by keys: the process ends with 0 and the store is in the profile"
focus_is minimizeButton "the restored window keeps its focus"
press Right Right
focus_is closeButton "Right along the title bar"
press Return
ends_with_0
case "$store" in *José频道*) ;; *) fail "the profile is not the non-ASCII one: $store" ;; esac
[ -f "$store" ] || fail "no store at $store"

step "the next start resumes the blue channel"
before=$(served blue.ts)
start_app
until_ok 30 bash -c "[ \"\$(grep -c 'GET /blue.ts' '$work/server.log')\" -gt $before ]" || fail "did not resume on blue"
until_ok 30 seen blue_shown || fail "no blue picture after the restart"
press Escape Right
focus_is closeButton "the title bar's close button"
press Return
ends_with_0
echo "app_journey passed"
