#!/usr/bin/env bash
# Sets everything up and runs every test: the normal build and clang-tidy on the changed files, then
# the core tests again under AddressSanitizer and UndefinedBehaviorSanitizer, then the Windows
# build's tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

bash scripts/build.sh -DKESTREL_WARNINGS_AS_ERRORS=ON
# clang-tidy over the .cpp files this change touches (the whole tree: bash scripts/tidy.sh).
bash scripts/tidy.sh --changed
ctest --test-dir build --output-on-failure -j2 -LE journey
# The journeys drive the real window with real keys and timed pauses: they run alone, not beside
# other tests on a busy machine, and one that fails is given a second run.
ctest --test-dir build --output-on-failure -L journey --repeat until-pass:2

KESTREL_BUILD_DIR=build-asan bash scripts/build.sh -DKESTREL_SANITIZE=ON -DKESTREL_BUILD_BENCH=OFF -DKESTREL_BUILD_APP=OFF
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j2 -L core

bash scripts/wine-tests.sh
echo "All tests passed."
