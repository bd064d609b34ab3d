#!/usr/bin/env bash
# Whole-process wall time (best and median of RUNS) and peak memory of
# `kestrel-playlist parse FILE > /dev/null`. Usage: bench/process_timing.sh [FILE] [RUNS]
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
peak_kb=$( { /usr/bin/time -f '%M' "$tool" parse "$file" > /dev/null; } 2>&1 | tail -n 1)
size=$(stat -c %s "$file")
printf 'file: %s (%d bytes)\n' "$file" "$size"
printf 'wall time over %d runs: best %.1f ms, median %.1f ms\n' "$runs" \
  "$(echo "${sorted[0]} / 1000" | bc -l)" "$(echo "${sorted[$((runs / 2))]} / 1000" | bc -l)"
printf 'peak memory: %d KiB (%.2f x the file size)\n' "$peak_kb" "$(echo "$peak_kb * 1024 / $size" | bc -l)"
