#!/usr/bin/env bash
# Sets everything up, builds, and runs Kestrel.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
exec build/host/linux/kestrel "$@"
