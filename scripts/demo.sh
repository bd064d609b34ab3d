#!/usr/bin/env bash
# A demo without internet: makes a few short test channels with ffmpeg, serves them and a
# playlist on 127.0.0.1, and starts Kestrel with a temporary profile in which that playlist is
# already added. Pick it on the playlists page (Enter or a click) to watch; Up/Down zap.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh >/dev/null

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/www" "$work/home"
colours=(red green blue orange purple)
for i in "${!colours[@]}"; do
  ffmpeg -loglevel error -f lavfi -i "testsrc2=size=640x360:rate=25,drawbox=c=${colours[$i]}@0.5:t=fill" \
    -f lavfi -i "sine=frequency=$((300 + 100 * i))" -t 30 -c:v mpeg2video -q:v 4 -c:a mp2 \
    -f mpegts "$work/www/channel$i.ts"
done
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
{
  echo "#EXTM3U"
  for i in "${!colours[@]}"; do
    group=$([ "$i" -lt 3 ] && echo "Demo" || echo "More")
    echo "#EXTINF:-1 group-title=\"$group\",Channel $((i + 1)) (${colours[$i]})"
    echo "http://127.0.0.1:$port/channel$i.ts"
  done
} > "$work/www/demo.m3u"
(cd "$work/www" && exec python3 -m http.server "$port" --bind 127.0.0.1 >/dev/null 2>&1) &
bash scripts/make-profile.sh "$work/home" "Demo" "http://127.0.0.1:$port/demo.m3u"
echo "Serving the demo playlist at http://127.0.0.1:$port/demo.m3u"
HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" build/host/linux/kestrel
