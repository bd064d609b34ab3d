#!/usr/bin/env bash
# What a channel change costs the user's disk: the real kestrel plays the 100,000-entry playlist
# (a store file of about 16 MB) under Xvfb, Down is pressed once and then ZAPS times, a key every 0.3 s so that
# every change is saved on its own, and the bytes the process wrote over those zaps are read from
# /proc/PID/io (write_bytes: what reached the page cache for files; wchar: every write call,
# sockets too). Also reports the store file's size before and after. Run as root, it keeps the store
# on a fresh ext4 file system of its own (a loop device) and also reports what reached that disk.
# Usage: bench/zap_writes.sh [ZAPS]     (default 100)
set -euo pipefail
cd "$(dirname "$0")/.."
zaps="${1:-100}"
source bench/screen_bench_env.sh
needs zap_writes Xvfb openbox xdotool

export HOME="$work" XDG_DATA_HOME="$work/.local/share" XDG_CACHE_HOME="$work/.cache"
device=""
if [ "$(id -u)" = 0 ] && command -v mkfs.ext4 > /dev/null; then
  truncate -s 512M "$work/disk.img"
  mkfs.ext4 -q "$work/disk.img"
  mkdir "$work/disk"
  if mount -o loop "$work/disk.img" "$work/disk" 2> /dev/null; then
    device=$(basename "$(findmnt -no SOURCE "$work/disk")")
    trap 'kill "${pids[@]}" 2> /dev/null || true; sleep 1; umount "$work/disk"; cleanup' EXIT
    export XDG_DATA_HOME="$work/disk/share"
  fi
fi
# Sectors written to the store's own disk, after everything written so far reached it.
disk_bytes() {
  [ -n "$device" ] || { echo 0; return; }
  sync -f "$work/disk"
  awk '{ print $7 * 512 }' "/sys/block/$device/stat"
}
build/bench/player_bench --store-only > /dev/null
store="$XDG_DATA_HOME/com.tarnwick/kestrel/preferences.json"
size_before=$(stat -c %s "$store")
start_screen
export DISPLAY="$display"

QT_QPA_PLATFORM=xcb build/host/linux/kestrel > /dev/null 2>&1 &
app=$!
pids+=("$app")
window=""
for _ in $(seq 300); do
  window=$(xdotool search --onlyvisible --pid "$app" --name '^Kestrel$' 2> /dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "zap_writes: the window did not appear" >&2; exit 1; }
xdotool windowactivate --sync "$window" 2> /dev/null || true
sleep 3  # the groups load and the first channel opens

io() { awk -v k="$1:" '$1 == k { print $2 }' "/proc/$app/io"; }
settle() {  # until the process has written nothing for a second
  local last=-1 now
  for _ in $(seq 60); do
    now=$(io write_bytes)
    [ "$now" = "$last" ] && return
    last=$now
    sleep 1
  done
}
# The first change after a playlist is applied adds the two position keys, which rewrites the
# whole file; every later one only changes them.
xdotool keydown Down
sleep 0.05
xdotool keyup Down
settle
bytes0=$(io write_bytes)
wchar0=$(io wchar)
disk0=$(disk_bytes)
for _ in $(seq "$zaps"); do
  xdotool keydown Down
  sleep 0.05
  xdotool keyup Down
  sleep 0.25
done
settle
bytes1=$(io write_bytes)
wchar1=$(io wchar)
disk1=$(disk_bytes)
kill "$app"
wait "$app" 2> /dev/null || true
size_after=$(stat -c %s "$store")
index=$(python3 -c "import json,sys; d=json.load(open(sys.argv[1])); print(d.get(sys.argv[2]))" "$store" \
  "kestrel.$(printf cachedPlayingChannelIndex | md5sum | cut -c1-32)")

awk -v z="$zaps" -v b=$((bytes1 - bytes0)) -v w=$((wchar1 - wchar0)) -v s0="$size_before" -v s1="$size_after" \
  -v i="$index" -v d=$((disk1 - disk0)) -v dev="$device" 'BEGIN {
  printf "store file: %d bytes before, %d after; stored channel index after the zaps: %s (the zaps plus one)\n", s0, s1, i
  printf "over %d zaps: write_bytes %.0f (%.0f per zap), wchar %.0f (%.0f per zap)\n", z, b, b / z, w, w / z
  if (dev != "") printf "the store disk received %.0f bytes (%.0f per zap)\n", d, d / z
}'
