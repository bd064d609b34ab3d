#!/usr/bin/env bash
# Sets everything up, builds, and runs Kestrel. Until the player window lands, this shows what
# the core makes of the sample playlist in examples/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
tool=build/tools/kestrel-playlist
echo "== kestrel-playlist stats examples/sample.m3u"
"$tool" stats examples/sample.m3u
echo "== kestrel-playlist parse examples/sample.m3u"
"$tool" parse examples/sample.m3u
