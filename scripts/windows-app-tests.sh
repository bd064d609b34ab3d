#!/usr/bin/env bash
# The Windows app stage. Builds the whole Windows app against the Windows SDK (scripts/windows-sdk.sh,
# built once per machine and cached outside the checkout) with mingw-w64 into build-windows-app/
# (or $KESTREL_WINDOWS_BUILD_DIR), installs it into that folder's install/ and packs its NSIS
# installer; then, under Wine on a private X display (KESTREL_WINE_DISPLAY names one, see
# wine-env.sh):
#   - the test programs (core, platform, host, app screens, media with real libmpv);
#   - the installed kestrel.exe, judged from outside (tests/windows/app_journey.sh);
#   - the installer: installed silently, started from the Start menu, removed
#     (tests/windows/installer_test.sh).
# Extra arguments go to CMake's configure step. The Wine prefix stays in the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${KESTREL_WINDOWS_BUILD_DIR:-build-windows-app}"
started=$SECONDS

sdk="$(bash scripts/windows-sdk.sh)"
export KESTREL_WINDOWS_SDK="$sdk"
echo "wine-tests: the Windows SDK is $sdk ($((SECONDS - started)) s)"
cmake --preset windows-app -B "$dir" -DKESTREL_WARNINGS_AS_ERRORS=ON "$@" >/dev/null
cmake --build "$dir"
rm -rf "$dir/install"
cmake --install "$dir" --prefix "$dir/install" >"$dir/install.log"
(cd "$dir" && cpack -G NSIS >cpack.log) || { cat "$dir/cpack.log"; exit 1; }
installer="$(ls "$dir"/kestrel-*-win64.exe)"
echo "wine-tests: built, installed and packed ($((SECONDS - started)) s): $installer"

# shellcheck source=scripts/wine-env.sh
source scripts/wine-env.sh "$dir"
# The test programs in the build folder find Qt, libmpv and the compiler's runtime where they were
# built (Qt's plugins through the build's qt.conf); the installed kestrel.exe has its own copies.
wine_dirs=""
for d in "$sdk/bin" $(sed -n 's/^KESTREL_WINDOWS_DLL_DIRS:INTERNAL=//p' "$dir/CMakeCache.txt" | tr ';' ' '); do
  wine_dirs="$wine_dirs;$(winepath -w "$d" 2>/dev/null)"
done
export WINEPATH="${wine_dirs#;}"
# Wine cannot start this machine's ffmpeg: the streams are made before the tests.
bash tests/support/make_test_streams.sh "$dir/test-streams"
export KESTREL_TEST_STREAMS="$(cd "$dir" && pwd)/test-streams"
# The first program a fresh server starts is slow while Wine loads its own services.
timeout 120 wine "$dir/bin/core_tests.exe" --gtest_list_tests >/dev/null 2>&1 </dev/null || true

status=0
ctest --test-dir "$dir" -L windows --output-on-failure --timeout 600 </dev/null || status=$?
# What Wine cannot show is skipped by name, never passed: list it.
echo "Skipped under Wine, with the limit each names:"
grep -h -B1 '^\[  SKIPPED \] .*' "$dir/Testing/Temporary/LastTest.log" 2>/dev/null | grep -v '^--' | sort -u || true

bash tests/windows/app_journey.sh "$dir/install/bin" || status=1
bash tests/windows/installer_test.sh "$installer" || status=1
echo "wine-tests: $((SECONDS - started)) s in all"
[ "$status" -eq 0 ] || exit "$status"
echo "Windows stage passed."
