#!/usr/bin/env bash
# Makes the tests' short MPEG-TS streams (160 × 90, 25 fps, MPEG-2 video, MP2 sound) in folder $1:
#   bars.ts  2 s of colour bars and a tone
#   red.ts   60 s of plain red: still playing long after any test has looked
#   blue.ts  3 s of blue above, yellow below: shows which way up the picture is
#   hls/     bars.ts as HLS: index.m3u8, its 1 s segments seg0.ts... enciphered with AES-128, and the
#            key they name, key.bin (a relative address, fetched like the segments)
# The native tests run it themselves; the Windows stage runs it before its tests under Wine, which
# cannot start this machine's ffmpeg.
set -euo pipefail
folder="$1"
mkdir -p "$folder"
make() { # source, filters after it, seconds, file
  ffmpeg -hide_banner -loglevel error -y -f lavfi -i "$1:size=160x90:rate=25:duration=$3$2" \
    -f lavfi -i "sine=frequency=440:duration=$3" -c:v mpeg2video -q:v 4 -c:a mp2 -f mpegts "$folder/$4"
}
make "testsrc=decimals=0" "" 2 bars.ts
make "color=c=red" "" 60 red.ts
make "color=c=blue" ",drawbox=x=0:y=45:w=160:h=45:color=yellow:t=fill" 3 blue.ts
mkdir -p "$folder/hls"
printf '0123456789abcdef' >"$folder/hls/key.bin"
printf 'key.bin\n%s\n' "$folder/hls/key.bin" >"$folder/hls/key.info"
ffmpeg -hide_banner -loglevel error -y -i "$folder/bars.ts" -c copy -f hls -hls_time 1 -hls_list_size 0 \
  -hls_playlist_type vod -hls_key_info_file "$folder/hls/key.info" -hls_segment_filename "$folder/hls/seg%d.ts" \
  "$folder/hls/index.m3u8"
rm "$folder/hls/key.info"
