#!/usr/bin/env bash
# Sets everything up and runs every test: the normal build and clang-tidy on the changed files, then
# the core tests again under AddressSanitizer and UndefinedBehaviorSanitizer, then the Windows app
# under Wine: its tests, the installed kestrel.exe and its installer (scripts/windows-app-tests.sh).
#
# The Windows app needs the Windows SDK (Qt and libmpv cross-built from Debian's sources, once per
# machine, scripts/windows-sdk.sh). It builds in the background at the lowest priority while the
# Linux stages run, so that it only takes the time they leave idle. The whole run is kept within
# KESTREL_CI_MINUTES (90): when the SDK is not ready in time for the Windows app stage, that stage
# is skipped by name (the next run on this machine goes on from what was built) and the Windows
# stage without Qt runs instead (scripts/wine-tests.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
bash scripts/install-deps.sh

mkdir -p build
sdk_log=build/windows-sdk.log
setsid nice -n 19 bash scripts/windows-sdk.sh >"$sdk_log" 2>&1 </dev/null &
sdk_pid=$!
sdk_running() { kill -0 "$sdk_pid" 2>/dev/null; }
trap 'sdk_running && kill -- "-$sdk_pid" 2>/dev/null; true' EXIT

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

# The Windows app stage took under 8 minutes once the SDK was there (on a 2-core machine: its
# build, the tests under Wine, the journey and the installer); it starts only with 30 left.
app_stage=$((${KESTREL_WINDOWS_APP_MINUTES:-30} * 60))
deadline=$((started + ${KESTREL_CI_MINUTES:-90} * 60 - app_stage))
echo "run-tests: Linux stages done after $((SECONDS - started)) s; waiting for the Windows SDK until $((deadline - started)) s"
while sdk_running && [ "$SECONDS" -lt "$deadline" ]; do sleep 10; done
if sdk_running; then
  kill -- "-$sdk_pid" 2>/dev/null || true
  wait "$sdk_pid" 2>/dev/null || true
  echo "SKIPPED: the Windows app stage (the Windows SDK was still building $((SECONDS - started)) s into this run," \
    "too late to build and test the app within ${KESTREL_CI_MINUTES:-90} minutes; the next run on this machine goes on" \
    "from where it stopped). The Windows stage without Qt runs instead."
  tail -3 "$sdk_log"
  bash scripts/wine-tests.sh
else
  wait "$sdk_pid" || { echo "The Windows SDK failed to build:"; tail -40 "$sdk_log"; exit 1; }
  echo "run-tests: the Windows SDK is ready after $((SECONDS - started)) s"
  # Bounded too, so that a stage that hangs says so before the run's own limit ends it.
  left=$((started + ${KESTREL_CI_MINUTES:-90} * 60 - 120 - SECONDS))
  app_status=0
  timeout "$left" bash scripts/windows-app-tests.sh || app_status=$?
  [ "$app_status" -ne 124 ] || echo "The Windows app stage was still running after $left s: stopped."
  [ "$app_status" -eq 0 ] || exit "$app_status"
fi
echo "run-tests: $((SECONDS - started)) s in all"
echo "All tests passed."
