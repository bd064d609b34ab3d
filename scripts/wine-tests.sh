#!/usr/bin/env bash
# The Windows stage: cross-builds the core, the Windows platform files, the host and their tests
# with mingw-w64 into build-windows/ (or $KESTREL_WINDOWS_BUILD_DIR) and runs them under Wine on a
# private X display. The Wine prefix and GoogleTest's objects stay in that folder for the next run.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${KESTREL_WINDOWS_BUILD_DIR:-build-windows}"

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64.cmake \
  -DKESTREL_BUILD_APP=OFF -DKESTREL_BUILD_BENCH=OFF -DKESTREL_WARNINGS_AS_ERRORS=ON "$@" >/dev/null
cmake --build "$dir"

# Wine keeps everything it writes under the prefix and HOME: both in the build folder, never in
# the user's own.
root="$(cd "$dir" && pwd)/wine"
mkdir -p "$root/home"
export WINEPREFIX="$root/prefix" HOME="$root/home"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d" LANG=C.UTF-8 LC_ALL=C.UTF-8

display=""
cleanup() {
  timeout 20 wineserver -k >/dev/null 2>&1 || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
for n in $(seq 170 199); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "wine-tests: no free X display" >&2; exit 1; }
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY="$display"
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "wine-tests: making the Wine prefix (once per build folder)"
  timeout 300 wineboot -i >/dev/null 2>&1
  # Windows own their windows' frames, as on Windows, rather than the X window manager.
  timeout 60 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  timeout 60 wineserver -w
fi
timeout 20 wineserver -p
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
