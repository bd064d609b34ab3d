#!/usr/bin/env bash
# Whole-process wall time (best and median of RUNS) and peak memory of
# `kestrel-playlist parse FILE > /dev/null`, then the peak memory on hostile inputs made on the
# spot: one 100 MB line holding a group-title, the same with bytes that are not UTF-8, and the
# enciphered form of the first. Usage: bench/process_timing.sh [FILE] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
file="${1:-${KESTREL_CORPUS_DIR:-../shared/corpus}/big-100k.m3u}"
runs="${2:-20}"
tool=build/tools/kestrel-playlist
[ -x "$tool" ] || bash scripts/build.sh
"$tool" parse "$file" > /dev/null  # warm the page cache

times=()
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  "$tool" parse "$file" > /dev/null
  end=$(date +%s%N)
  times+=($(( (end - start) / 1000 )))
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))

# Peak memory of one parse as "KiB (ratio x the file size)".
peak() {
  local kb size
  kb=$( { /usr/bin/time -f '%M' "$tool" parse "$1" > /dev/null; } 2>&1 | tail -n 1)
  size=$(stat -c %s "$1")
  printf '%d KiB (%.2f x the file size)' "$kb" "$(echo "$kb * 1024 / $size" | bc -l)"
}

size=$(stat -c %s "$file")
printf 'file: %s (%d bytes)\n' "$file" "$size"
printf 'wall time over %d runs: best %.1f ms, median %.1f ms\n' "$runs" \
  "$(echo "${sorted[0]} / 1000" | bc -l)" "$(echo "${sorted[$((runs / 2))]} / 1000" | bc -l)"
printf 'peak memory: %s\n' "$(peak "$file")"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
python3 - "$scratch" <<'PY'
import sys
folder = sys.argv[1]
value = b"G" * (100 * 1024 * 1024)
with open(folder + "/long-group.m3u", "wb") as f:
    f.write(b'#EXTM3U\n#EXTINF:-1 group-title="' + value + b'",Name\nhttp://127.0.0.1/a.ts\n')
with open(folder + "/long-group-not-utf8.m3u", "wb") as f:
    f.write(b'#EXTM3U\n#EXTINF:-1 group-title="' + b"\xff" * (100 * 1024 * 1024) + b'",Name\nhttp://127.0.0.1/a.ts\n')
PY
"$tool" encrypt "$scratch/long-group.m3u" > "$scratch/long-group-enciphered.m3u"
for hostile in long-group long-group-not-utf8 long-group-enciphered; do
  printf 'peak memory, %s: %s\n' "$hostile" "$(peak "$scratch/$hostile.m3u")"
done
