#!/usr/bin/env bash
# The Windows stage: cross-builds the core, the Windows platform files, the host and their tests
# with mingw-w64 into build-windows/ (or $KESTREL_WINDOWS_BUILD_DIR) and runs them under Wine on a
# private X display (KESTREL_WINE_DISPLAY names one, see wine-env.sh). The Wine prefix and
# GoogleTest's objects stay in that folder for the next run. The whole app with Qt and libmpv is
# scripts/windows-app-tests.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${KESTREL_WINDOWS_BUILD_DIR:-build-windows}"

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64.cmake \
  -DKESTREL_BUILD_APP=OFF -DKESTREL_BUILD_BENCH=OFF -DKESTREL_WARNINGS_AS_ERRORS=ON "$@" >/dev/null
cmake --build "$dir"

# Wine keeps everything it writes under the prefix and HOME: both in the build folder.
# shellcheck source=scripts/wine-env.sh
source scripts/wine-env.sh "$dir"
# The first program a fresh server starts is slow while Wine loads its own services.
timeout 120 wine "$dir/bin/core_tests.exe" --gtest_list_tests >/dev/null 2>&1 </dev/null || true

status=0
ctest --test-dir "$dir" -L windows --output-on-failure --timeout 300 </dev/null || status=$?
# What Wine cannot show is skipped by name, never passed: list it.
echo "Skipped under Wine, with the limit each names:"
grep -h '^\[  SKIPPED \] .*(' "$dir/Testing/Temporary/LastTest.log" 2>/dev/null | sort -u || true
grep -h -B1 '^\[  SKIPPED \] .*(' "$dir/Testing/Temporary/LastTest.log" 2>/dev/null | grep -v '^\[\|^--' | sort -u || true
[ "$status" -eq 0 ] || exit "$status"
echo "Windows stage passed."
