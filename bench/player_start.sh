#!/usr/bin/env bash
# Player start from process start: the real kestrel, under Xvfb, with the 100,000-entry playlist
# (big-100k.m3u) stored as the one in use, from the launch of the process to the player's first
# open of the stored channel (seen as the "kestrel.media" debug line "open requested").
# Best and median of RUNS launches, under Xvfb and then headless (Qt's offscreen platform: no
# window system and no video view, so no OpenGL either).
# Usage: bench/player_start.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-20}"
[ -x build/bench/player_bench ] && [ -x build/host/linux/kestrel ] || bash scripts/build.sh
command -v xvfb-run > /dev/null || { echo "player_start: xvfb-run is needed" >&2; exit 1; }

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache"
build/bench/player_bench --store-only

launches=$(cat << 'PY'
import os, statistics, subprocess, sys, time

runs, app, where = int(sys.argv[1]), sys.argv[2], sys.argv[3]
env = dict(os.environ, QT_LOGGING_RULES="kestrel.media.debug=true")
times = []
for _ in range(runs + 1):  # the first launch warms the page cache and is not counted
    start = time.perf_counter()
    process = subprocess.Popen([app], stderr=subprocess.PIPE, stdout=subprocess.DEVNULL, env=env)
    opened = None
    for line in process.stderr:
        if b"open requested" in line:
            opened = time.perf_counter()
            break
    process.terminate()
    process.wait()
    if opened is None:
        sys.exit("kestrel ended without opening a channel")
    times.append((opened - start) * 1000)
times = times[1:]
print(f"{where}: process start to the first open, 100,000 entries stored: best {min(times):.1f} ms, "
      f"median {statistics.median(times):.1f} ms over {len(times)} launches")
PY
)
env -u QT_QPA_PLATFORM xvfb-run -a -s "-screen 0 1920x1080x24" python3 -c "$launches" "$runs" build/host/linux/kestrel Xvfb
QT_QPA_PLATFORM=offscreen python3 -c "$launches" "$runs" build/host/linux/kestrel headless
