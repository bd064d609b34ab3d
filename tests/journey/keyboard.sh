#!/usr/bin/env bash
# The keyboard-only journey: the real kestrel under a virtual display and a window manager, driven
# by real key events alone (no mouse, no Tab), with the machine kept busy while keys are held.
# After each step it checks from outside where the keyboard focus is (the app's focus trace,
# QT_LOGGING_RULES="kestrel.focus.debug=true"), what the store holds and what the server served.
# Usage: keyboard.sh KESTREL KESTREL_PLAYLIST     Exit 77 (skipped) when no virtual display can start.
set -euo pipefail
kestrel=$(readlink -f "$1")
tool=$(readlink -f "$2")
screen=1600x1000 needs="xdotool xmodmap xprop openbox ffmpeg python3 curl convert" \
  source "$(dirname "$0")/virtual_screen.sh" "$@"

log="$work/app.log"
fail() { echo "FAIL: $*"; echo "--- focus trace"; grep focus "$log" | tail -n 15 || true; exit 1; }
step() { echo "== $*"; }
focused() { grep 'kestrel.focus: focus ' "$log" | tail -n 1 | awk '{print $3}'; }
focus_is() { until_ok 5 bash -c "[ \"\$(grep 'kestrel.focus: focus ' '$log' | tail -n 1 | awk '{print \$3}')\" = '$1' ]" ||
  fail "focus is on $(focused), not $1 ($2)"; }
key() { for k in "$@"; do xdotool key "$k"; sleep 0.25; done; }
hold() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; sleep 0.5; }
busy() { for _ in 1 2; do timeout "$1" sh -c 'while :; do :; done' & done; }
opens() { grep -c 'open requested' "$log" || true; }
stored() {  # the deciphered text stored under a key literal
  local value
  value=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1])).get(sys.argv[2], ""), end="")' \
    "$work/home/.local/share/com.tarnwick/kestrel/preferences.json" "kestrel.$(printf '%s' "$1" | md5sum | cut -c1-32)")
  if [ -z "$value" ] || [[ "$value" =~ ^-?[0-9]+$ ]]; then printf '%s' "$value"; else printf '%s' "$value" | "$tool" decrypt -; fi
}
drawn() {  # the window's mean brightness is that of the page, not black
  local mean
  mean=$(import -window root -crop 1280x764+160+118 +repage png:- | convert png:- -colorspace gray -format "%[fx:mean]" info:)
  python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) > 0.05 else 1)" "$mean"
}

# A web playlist whose first channel fails, and a file playlist, on a local server.
mkdir -p "$work/www" "$work/home/Documents" "$work/files"
for i in 0 1; do
  ffmpeg -loglevel error -f lavfi -i "testsrc2=size=320x180:rate=25" -t 60 -c:v mpeg2video -q:v 6 -f mpegts "$work/www/ch$i.ts"
done
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
base="http://127.0.0.1:$port"
printf '#EXTM3U\n#EXTINF:-1,Broken\nhttp://127.0.0.1:1/broken.ts\n#EXTINF:-1,One\n%s/ch0.ts\n#EXTINF:-1,Two\n%s/ch1.ts\n' \
  "$base" "$base" > "$work/www/web.m3u"
printf 'File One,Local,%s/ch1.ts\n' "$base" > "$work/files/local.txt"
(cd "$work/www" && exec python3 -m http.server "$port" --bind 127.0.0.1 > "$work/server.log" 2>&1) &
until_ok 10 curl -s -o /dev/null "$base/web.m3u" || fail "the test server did not start"
openbox > /dev/null 2>&1 &
sleep 1
xmodmap -e "keycode 248 = Select"  # a remote's Select key, as its driver maps it

step "first start: the add button has the focus"
HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_CACHE_HOME="$work/home/.cache" LANG=en_US.UTF-8 \
  LC_ALL=en_US.UTF-8 QT_LOGGING_RULES="kestrel.focus.debug=true;kestrel.media.debug=true" "$kestrel" > "$log" 2>&1 &
app=$!
focus_is addButton "at start"
# Keys go to the window that the window manager has made active, which may come a moment after
# the app has put its own focus on the button.
until_ok 10 bash -c '[ "$(xdotool getactivewindow getwindowname 2>/dev/null)" = Kestrel ]' ||
  fail "the window was not made active"

step "settings and About by keys, and back"
key Up
focus_is settingsButton "Up from the add button enters the title bar at the gear"
key Select; focus_is privacyCell "the settings page opens on its first row"
key Down; focus_is aboutCell "Down"
key Select; focus_is aboutDialog "About"
key Escape; focus_is aboutCell "About closed"
key Escape; focus_is settingsButton "back on the playlists page"

step "the padlock on and off: the window stays drawn and keeps the keyboard"
key Right; focus_is alwaysOnTopButton "Right along the title bar"
key Select; sleep 1
xprop -id "$(xdotool getactivewindow)" _NET_WM_STATE | grep -q ABOVE || fail "not always on top"
drawn || fail "the window is black with always-on-top"
focus_is alwaysOnTopButton "after always-on-top"
key Select; sleep 1
xprop -id "$(xdotool getactivewindow)" _NET_WM_STATE | grep -q ABOVE && fail "still always on top"
drawn || fail "the window is black after always-on-top"
key Down; focus_is addButton "Down back to the page"

step "add a web playlist"
key Select; focus_is QLineEdit "the add page's name field"
xdotool type --delay 15 "Web"; key Down
xdotool type --delay 15 "$base/web.m3u"; key Down
focus_is doneButton "Down from the address"
key Select; focus_is addButton "back on the playlists page"
sleep 1
[ "$(stored cachedMyChannelLists)" = "[{\"name\":\"Web\",\"url\":\"$base/web.m3u\",\"from\":\"url\"}]" ] ||
  fail "saved: $(stored cachedMyChannelLists)"

step "add a file playlist through the file dialog"
key Select; focus_is QLineEdit "the add page"
xdotool type --delay 15 "File"; key Down Down Down
focus_is addFromFileButton "the file button"
key Select; sleep 1.5
xdotool type --delay 15 "$work/files/local.txt"; key Return; sleep 1.5
focus_is addButton "back on the playlists page"
stored cachedMyChannelLists | grep -q '"name":"File"' || fail "saved: $(stored cachedMyChannelLists)"

step "a held Select opens the row's actions every time, on a busy machine"
key Down; focus_is playlistRow0 "the first row"
busy 12
for try in 1 2 3; do
  hold Select 1.5
  focus_is renameButton "long press $try"
  key Escape; focus_is playlistRow0 "Escape closes the actions"
done
[ "$(grep -c 'open requested' "$log")" = 0 ] || fail "a long press switched playlists"

step "rename by typing, back, and rename again"
hold Select 1.2; focus_is renameButton "the actions"
key Select; focus_is QLineEdit "the rename page takes the focus"
key Escape; focus_is renameButton "back: the actions are there again"
key Select; focus_is QLineEdit "the rename page"
xdotool key ctrl+a; xdotool type --delay 15 "Renamed"; key Return
focus_is saveButton "Return goes on to Save"
key Select; focus_is playlistRow0 "saved"
stored cachedMyChannelLists | grep -q '"name":"Renamed"' || fail "not renamed: $(stored cachedMyChannelLists)"

step "delete the second playlist: the focus goes to a row"
key Down; focus_is playlistRow1 "the second row"
hold Select 1.2; focus_is renameButton "the actions"
key Down; focus_is deleteButton "Down to Delete"
key Select; focus_is playlistRow0 "the row left"
stored cachedMyChannelLists | grep -q '"name":"File"' && fail "not deleted"

step "switch: the player; a held Down on the failing channel changes channel once"
key Select; focus_is tvPlayer "the player"
until_ok 10 bash -c "[ \$(grep -c 'open requested' '$log') -ge 1 ]" || fail "nothing opened"
sleep 1
before=$(opens)
busy 6
xdotool keydown Down; sleep 3
[ "$(opens)" = "$before" ] || fail "channel changed while Down was held"
xdotool keyup Down; sleep 1
[ "$(opens)" = $((before + 1)) ] || fail "$(($(opens) - before)) changes for one held Down"
[ "$(stored cachedPlayingChannelIndex)" = 1 ] || fail "position: $(stored cachedPlayingChannelIndex)"

step "the menu by Select, a channel, then SwitchLine to the playlists"
key Select; focus_is channelColumn "the menu"
key Down Select; focus_is tvPlayer "a channel picked"
until_ok 5 bash -c "[ \"\$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1])).get(sys.argv[2]))' \
  '$work/home/.local/share/com.tarnwick/kestrel/preferences.json' \
  kestrel.$(printf cachedPlayingChannelIndex | md5sum | cut -c1-32))\" = 2 ]" || fail "the menu did not change channel"
key Select; focus_is channelColumn "the menu"
key Left Up; focus_is menuColumn "the groups"
key Select; focus_is addButton "the playlists page over the player"
key Escape; focus_is tvPlayer "back to the player"

step "the player's title bar by keys alone: fullscreen, back, and quit"
before=$(opens)
key Escape; focus_is fullScreenButton "Escape on the windowed player enters its title bar"
key Right; focus_is closeButton "Right along the bar"
key Left; focus_is fullScreenButton "Left back"
key Down; focus_is tvPlayer "Down gives the keys back to the player"
[ "$(opens)" = "$before" ] || fail "the keys in the title bar changed channel"
key Escape Select; sleep 1
xprop -id "$(xdotool getactivewindow)" _NET_WM_STATE | grep -q FULLSCREEN || fail "not fullscreen"
focus_is tvPlayer "the bar hides and gives the keys back to the player"
key Escape; sleep 1
xprop -id "$(xdotool getactivewindow)" _NET_WM_STATE | grep -q FULLSCREEN && fail "still fullscreen"
focus_is tvPlayer "Escape left fullscreen"
key Escape Right; focus_is closeButton "the close button"
key Select
until_ok 10 bash -c "! kill -0 $app 2> /dev/null" || fail "the close button did not quit"
echo "keyboard journey passed"
