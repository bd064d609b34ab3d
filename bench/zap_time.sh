#!/usr/bin/env bash
# Zap time of the app's player against the mpv program, headless and under Xvfb.
# Makes four 30-second 720p H.264/AAC MPEG-TS channels with ffmpeg, serves them from a separate
# HTTP server process on 127.0.0.1 and runs build/bench/zap_bench on them.
# Needs the mpv program (apt-get install mpv).
# Usage: bench/zap_time.sh [ZAPS [zap_bench options...]], e.g. 25 --mpv-option --hwdec=auto-safe
set -euo pipefail
cd "$(dirname "$0")/.."
zaps="${1:-25}"
shift || true
command -v mpv > /dev/null || { echo "zap_time: the mpv program is needed (apt-get install mpv)" >&2; exit 1; }
[ -x build/bench/zap_bench ] || bash scripts/build.sh

work=$(mktemp -d)
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

sources=("testsrc2=size=1280x720:rate=25" "smptehdbars=size=1280x720:rate=25"
  "mandelbrot=size=1280x720:rate=25" "rgbtestsrc=size=1280x720:rate=25")
for i in "${!sources[@]}"; do
  ffmpeg -hide_banner -loglevel error -y -f lavfi -i "${sources[$i]}" -f lavfi -i "sine=frequency=$((300 + 100 * i))" \
    -t 30 -c:v libx264 -preset veryfast -g 25 -pix_fmt yuv420p -c:a aac -b:a 96k -f mpegts "$work/ch$i.ts"
done

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work" > /dev/null 2>&1 &
server_pid=$!
for _ in $(seq 50); do curl -sf -o /dev/null "http://127.0.0.1:$port/ch0.ts" && break; sleep 0.1; done

urls=()
for i in "${!sources[@]}"; do urls+=("http://127.0.0.1:$port/ch$i.ts"); done

QT_QPA_PLATFORM=offscreen build/bench/zap_bench --zaps "$zaps" "$@" "${urls[@]}"
if command -v xvfb-run > /dev/null; then
  env -u QT_QPA_PLATFORM xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/zap_bench --zaps "$zaps" "$@" "${urls[@]}"
fi
