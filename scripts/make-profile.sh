#!/usr/bin/env bash
# Writes a preference file into HOME's data folder in which the given web playlists are already
# saved. Usage: scripts/make-profile.sh HOME NAME URL [NAME URL ...]
set -euo pipefail
cd "$(dirname "$0")/.."
home=$1
shift
dir="$home/.local/share/com.tarnwick/kestrel"
mkdir -p "$dir"
records=""
while [ $# -ge 2 ]; do
  records+="${records:+,}{\"name\":\"$1\",\"url\":\"$2\",\"from\":\"url\"}"
  shift 2
done
key=$(printf '%s' cachedMyChannelLists | md5sum | cut -c1-32)
cipher=$(printf '[%s]' "$records" | build/tools/kestrel-playlist encrypt - | sed 's/^#tm3ut#,//')
printf '{"kestrel.%s":"%s"}' "$key" "$cipher" > "$dir/preferences.json"
