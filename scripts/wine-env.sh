# Sourced by the Windows stages: a Wine prefix and HOME under "$1" (a build folder, never the
# user's own) and a private X display, both ended when the sourcing script exits.
# KESTREL_WINE_DISPLAY (for example :171) names the display: a server already there is used as it
# is, else Xvfb is started on it. Without it the first free display from :170 is taken.
# The Windows user (Wine takes it from USER) has a name that is not ASCII, as many users' have, so
# that every path under the profile (the store, the temporary folder) is tried with one.
root="$(cd "$1" && pwd)/wine"
mkdir -p "$root/home"
export WINEPREFIX="$root/prefix" HOME="$root/home" USER="${KESTREL_WINE_USER:-José频道}"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d" LANG=C.UTF-8 LC_ALL=C.UTF-8

xvfb_pid=""
wine_env_cleanup() {
  timeout 20 wineserver -k >/dev/null 2>&1 || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap wine_env_cleanup EXIT

display="${KESTREL_WINE_DISPLAY:-}"
if [ -z "$display" ]; then
  for n in $(seq 170 199); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
  done
  [ -n "$display" ] || { echo "no free X display from :170 to :199" >&2; exit 1; }
fi
# -noreset: the server keeps its key map (the journeys map a remote's Select key) when its last
# client goes, as between two Wine runs.
if [ ! -e "/tmp/.X11-unix/X${display#:}" ]; then
  Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
fi
export DISPLAY="$display"

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "making the Wine prefix in $WINEPREFIX (once per build folder)"
  timeout 300 wineboot -i >/dev/null 2>&1
  # Windows own their windows' frames, as on Windows, rather than the X window manager.
  timeout 60 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  timeout 60 wineserver -w
fi
timeout 20 wineserver -p
