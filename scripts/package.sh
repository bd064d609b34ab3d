#!/usr/bin/env bash
# Builds the Debian package: build/kestrel_VERSION_ARCH.deb (or in $KESTREL_BUILD_DIR). Extra
# arguments go to CMake, as with scripts/build.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${KESTREL_BUILD_DIR:-build}"
bash scripts/install-deps.sh
bash scripts/build.sh "$@"
(cd "$dir" && cpack -G DEB)
ls "$dir"/kestrel_*.deb
