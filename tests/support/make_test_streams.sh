#!/usr/bin/env bash
# Makes the tests' short MPEG-TS streams (160 × 90, 25 fps, MPEG-2 video, MP2 sound) in folder $1:
#   bars.ts  2 s of colour bars and a tone
#   red.ts   60 s of plain red: still playing long after any test has looked
#   blue.ts  3 s of blue above, yellow below: shows which way up the picture is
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
