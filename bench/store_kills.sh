#!/usr/bin/env bash
# Kills the real kestrel with SIGKILL while it writes its preference store, again and again, and
# checks the file after each kill: it must read as a JSON object and still hold the saved
# playlists and the groups in use exactly as they were. The app plays the 100,000-entry playlist
# (a store file of about 20 MB) under Xvfb while Down is pressed every few milliseconds, so that
# every channel change writes the whole file; each run is killed after a random 0.3-2.5 s.
# Usage: bench/store_kills.sh [KILLS]     (default 120)
set -euo pipefail
cd "$(dirname "$0")/.."
kills="${1:-120}"
[ -x build/bench/player_bench ] && [ -x build/host/linux/kestrel ] || bash scripts/build.sh
if [ -z "${STORE_KILLS_IN_XVFB:-}" ]; then
  STORE_KILLS_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1600x1000x24" bash "$0" "$@"
fi

home=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache"
build/bench/player_bench --store-only > /dev/null
store="$XDG_DATA_HOME/com.tarnwick/kestrel/preferences.json"
key() { printf '%s' "$1" | md5sum | cut -c1-32; }
saved_key="kestrel.$(key cachedMyChannelLists)"
groups_key="kestrel.$(key cachedChannelLists)"
# A saved playlist beside the groups in use, enciphered as the app keeps it.
printf '[{"name":"Big","url":"http://127.0.0.1/big.m3u","path":""}]' > "$home/saved.json"
saved=$(build/tools/kestrel-playlist encrypt "$home/saved.json" | cut -c9-)
python3 - "$store" "$saved_key" "$saved" <<'PY'
import json, sys
path, key, value = sys.argv[1:]
data = json.load(open(path))
data[key] = value
json.dump(data, open(path, "w"), separators=(",", ":"))
PY
cp "$store" "$home/original.json"

openbox > /dev/null 2>&1 &
sleep 1
unreadable=0
lost=0
for round in $(seq "$kills"); do
  QT_QPA_PLATFORM=xcb build/host/linux/kestrel > /dev/null 2>&1 &
  app=$!
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --pid "$app" --onlyvisible 2> /dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.02
  done
  if [ -n "$window" ]; then
    xdotool windowactivate "$window" 2> /dev/null || true
    (for _ in $(seq 400); do xdotool key Down 2> /dev/null || break; done) &
    keys=$!
  fi
  sleep "$(python3 -c 'import random; print(round(random.uniform(0.3, 2.5), 3))')"
  kill -KILL "$app" 2> /dev/null || true
  wait "$app" 2> /dev/null || true
  [ -n "$window" ] && { kill "$keys" 2> /dev/null || true; wait "$keys" 2> /dev/null || true; }
  verdict=$(python3 - "$store" "$home/original.json" "$saved_key" "$groups_key" <<'PY'
import json, sys
path, original, *keys = sys.argv[1:]
try:
    data = json.load(open(path))
    assert isinstance(data, dict)
except Exception:
    print("unreadable"); sys.exit()
before = json.load(open(original))
print("lost" if any(data.get(k) != before[k] for k in keys) else "ok")
PY
)
  case "$verdict" in
    unreadable) unreadable=$((unreadable + 1)) ;;
    lost) lost=$((lost + 1)) ;;
  esac
done
positions=$(python3 -c "import json,sys; d=json.load(open(sys.argv[1])); print(d.get(sys.argv[2]))" "$store" \
  "kestrel.$(key cachedPlayingChannelIndex)")
echo "kills: $kills, unreadable store files: $unreadable, lost playlists: $lost (last stored channel index: $positions)"
[ "$unreadable" -eq 0 ] && [ "$lost" -eq 0 ]
