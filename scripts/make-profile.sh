#!/usr/bin/env bash
# Writes a preference file into HOME's data folder in which one web playlist is already saved.
# Usage: scripts/make-profile.sh HOME NAME URL
set -euo pipefail
cd "$(dirname "$0")/.."
home=$1 name=$2 url=$3
dir="$home/.local/share/com.tarnwick/kestrel"
mkdir -p "$dir"
key=$(printf '%s' cachedMyChannelLists | md5sum | cut -c1-32)
record=$(printf '[{"name":"%s","url":"%s","from":"url"}]' "$name" "$url")
cipher=$(printf '%s' "$record" | build/tools/kestrel-playlist encrypt - | sed 's/^#tm3ut#,//')
printf '{"kestrel.%s":"%s"}' "$key" "$cipher" > "$dir/preferences.json"
