# Shared set-up of the benchmarks that run the real window next to mpv; sourced, not run.
# Gives $work (a scratch folder, removed at exit), serve_work (an HTTP server on 127.0.0.1 for
# $work, its port in $port) and start_screen (Xvfb 1920x1080 with openbox, its name in $display;
# extra arguments go to Xvfb). Everything started is stopped at exit.

# needs NAME TOOL...: stops with a message when a tool is missing.
needs() {
  local name="$1"
  shift
  for tool in "$@"; do
    command -v "$tool" > /dev/null || { echo "$name: $tool is needed" >&2; exit 1; }
  done
  [ -x build/host/linux/kestrel ] && [ -x build/bench/player_bench ] || bash scripts/build.sh
}

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# serve_work FILE: serves $work and waits until FILE can be fetched.
serve_work() {
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work" > /dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do curl -sf -o /dev/null "http://127.0.0.1:$port/$1" && break; sleep 0.1; done
}

start_screen() {
  display=""
  for n in $(seq 140 169); do [ -e "/tmp/.X11-unix/X$n" ] || { display=":$n"; break; }; done
  Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp "$@" > /dev/null 2>&1 &
  pids+=($!)
  sleep 1
  DISPLAY="$display" openbox > /dev/null 2>&1 &
  pids+=($!)
  sleep 1
}
