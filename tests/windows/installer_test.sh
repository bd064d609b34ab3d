#!/usr/bin/env bash
# The NSIS installer under Wine: installed silently (/S), kestrel.exe started from its Start-menu
# shortcut shows its first window, closed, then uninstalled silently: nothing is left but the
# user's store.
# Usage: installer_test.sh INSTALLER   Run by scripts/wine-tests.sh, inside its Wine set-up.
set -euo pipefail
installer=$(readlink -f "$1")
shots="${JOURNEY_SHOTS:-}"
drive="$WINEPREFIX/drive_c"
folder="$drive/Program Files/Kestrel"
store="$drive/users/$USER/AppData/Roaming/com.tarnwick/kestrel"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
fail() { echo "FAIL: $*"; tail -n 20 "$log"; [ -n "$shots" ] && import -window root "$shots/installer-failure.png"; exit 1; }
source "$(dirname "$0")/../support/until_ok.sh"
uninstall_key() { wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kestrel' >/dev/null 2>&1; }

echo "== install silently"
timeout 300 wine "$installer" /S >>"$log" 2>&1 || fail "the installer ended with $?"
[ -f "$folder/bin/kestrel.exe" ] || fail "no kestrel.exe in $folder/bin"
[ -f "$folder/bin/libmpv-2.dll" ] && [ -f "$folder/bin/platforms/qwindows.dll" ] || fail "libmpv or Qt's platform missing"
shortcut=$(find "$drive/ProgramData/Microsoft/Windows/Start Menu/Programs" "$drive/users/$USER/AppData/Roaming/Microsoft/Windows/Start Menu/Programs" \
  -name 'Kestrel.lnk' 2>/dev/null | head -1)
[ -n "$shortcut" ] || fail "no Kestrel shortcut in the Start menu"
uninstall_key || fail "no entry in Programs and Features"

echo "== start it from the Start menu: the first window"
rm -rf "$store"
wine start /wait /unix "$shortcut" >>"$log" 2>&1 &
starter=$!
window=""
find_window() { window=$(xdotool search --onlyvisible --name '^Kestrel$' 2>/dev/null | head -1); [ -n "$window" ]; }
until_ok 60 find_window || fail "no window"
sleep 2
size=$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[ "$size" = "1280x764" ] || fail "the first window is $size"
[ -n "$shots" ] && import -window root "$shots/installed.png"
# The first start writes the user's store (what the uninstaller must leave); closed only then.
until_ok 30 test -f "$store/preferences.json" || fail "the first start wrote no store at $store"
# Alt+F4 closes the window as it goes down: the key's release may find no window to go to.
xdotool key --window "$window" alt+F4 2>/dev/null || true
until_ok 30 bash -c "! kill -0 $starter 2>/dev/null" || fail "kestrel.exe did not end on Alt+F4"
wait "$starter" || fail "kestrel.exe ended with an error"

echo "== uninstall silently: nothing left but the user's store"
[ -d "$store" ] || fail "no store at $store"
timeout 300 wine "$folder/Uninstall.exe" /S >>"$log" 2>&1 || fail "the uninstaller ended with $?"
# The uninstaller runs a copy of itself from the temporary folder and returns at once.
until_ok 60 bash -c "[ ! -e '$folder' ]" || fail "left behind: $(find "$folder" | head)"
[ -z "$(find "$(dirname "$shortcut")" -name 'Kestrel.lnk' 2>/dev/null)" ] || fail "the shortcut is still there"
! uninstall_key || fail "still listed in Programs and Features"
[ -d "$store" ] || fail "the user's store went with the program"
echo "installer_test passed"
