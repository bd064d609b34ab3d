#!/usr/bin/env bash
# Playback cost: CPU seconds the real kestrel uses while it plays a stream in its window, next to
# the mpv program drawing the same stream through the same OpenGL path (--vo=gpu --gpu-sw=yes) in a
# window of the same size, on one Xvfb screen with a window manager. Interleaved pairs, medians.
# Then process start -> first frame on a 100,000-entry stored playlist, next to `mpv the.m3u`.
# Needs ffmpeg, Xvfb, openbox and the mpv program (apt-get install mpv).
# Usage: bench/playback_cpu.sh [PAIRS [SECONDS]]   (defaults 5 and 20)
set -euo pipefail
cd "$(dirname "$0")/.."
pairs="${1:-5}"
seconds="${2:-20}"
source bench/screen_bench_env.sh
needs playback_cpu mpv ffmpeg Xvfb openbox

for size in 1280x720 1920x1080; do
  ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc2=size=$size:rate=25" -f lavfi -i "sine=frequency=440" \
    -t $((seconds + 15)) -c:v libx264 -preset veryfast -g 25 -pix_fmt yuv420p -c:a aac -b:a 96k -f mpegts \
    "$work/$size.ts"
done
serve_work 1280x720.ts
start_screen

# The 100,000-entry playlist with every address on the local 720p stream, stored for kestrel.
sed "s|^http.*|http://127.0.0.1:$port/1280x720.ts|" ../shared/corpus/big-100k.m3u > "$work/local-100k.m3u"

DISPLAY="$display" python3 - "$pairs" "$seconds" "$port" "$work" << 'PY'
import os, statistics, subprocess, sys, tempfile, threading, time

pairs, seconds, port, work = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4]
tick = os.sysconf("SC_CLK_TCK")

def cpu_seconds(pid):
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / tick  # utime + stime of all threads

def wait_for_line(process, marker, timeout=30):
    """Reads stderr until a line holds `marker`; keeps draining it afterwards."""
    found = threading.Event()
    def drain():
        for line in process.stderr or process.stdout:
            if marker in line:
                found.set()
    threading.Thread(target=drain, daemon=True).start()
    if not found.wait(timeout):
        raise SystemExit(f"no '{marker.decode()}' within {timeout} s")

def play_kestrel(url):
    home = tempfile.mkdtemp(dir=work)
    playlist = os.path.join(home, "one.m3u")
    with open(playlist, "w") as f:
        f.write(f"#EXTM3U\n#EXTINF:-1,Bench\n{url}\n")
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=home + "/data", XDG_CONFIG_HOME=home + "/config",
               QT_LOGGING_RULES="kestrel.frames.debug=true")
    return subprocess.Popen(["build/host/linux/kestrel", playlist], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE), b"frame shown"

def play_mpv(url):
    # The same window size as kestrel's, the same OpenGL output, software rendering as Xvfb has.
    return subprocess.Popen(["mpv", "--no-config", "--vo=gpu", "--gpu-sw=yes", "--geometry=1280x764+0+0",
                             "--autofit=1280x764", "--force-window=immediate", "--msg-level=all=no,cplayer=v",
                             "--term-status-msg=", url], stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL), b"playback restart complete"

def measure(start, url):
    process, marker = start(url)
    try:
        wait_for_line(process, marker)
        time.sleep(2)  # past the start's one-off work
        before = cpu_seconds(process.pid)
        time.sleep(seconds)
        return cpu_seconds(process.pid) - before
    finally:
        process.terminate()
        process.wait()

for size in ("1280x720", "1920x1080"):
    url = f"http://127.0.0.1:{port}/{size}.ts"
    kestrel, mpv = [], []
    for i in range(pairs):
        order = [(play_kestrel, kestrel), (play_mpv, mpv)]
        for start, into in (order if i % 2 == 0 else order[::-1]):
            into.append(measure(start, url))
    k, m = statistics.median(kestrel), statistics.median(mpv)
    print(f"{size}: CPU seconds while playing {seconds} s, median of {pairs}: kestrel {k:.2f}, "
          f"mpv --vo=gpu --gpu-sw=yes {m:.2f}, ratio {k / m:.2f}x "
          f"(kestrel {', '.join(f'{v:.2f}' for v in kestrel)}; mpv {', '.join(f'{v:.2f}' for v in mpv)})",
          flush=True)

# Process start -> first frame with the 100,000-entry playlist: kestrel on its store, mpv on the
# .m3u (its first entry). kestrel's mark is a frame put on screen; mpv's is its playback restart
# (the first frame rendered and the clock started).
home = tempfile.mkdtemp(dir=work)
env = dict(os.environ, HOME=home, XDG_DATA_HOME=home + "/data", XDG_CONFIG_HOME=home + "/config")
subprocess.run(["build/bench/player_bench", "--store-only", os.path.join(work, "local-100k.m3u")], env=env,
               check=True, stdout=subprocess.DEVNULL)
env["QT_LOGGING_RULES"] = "kestrel.frames.debug=true"
commands = {
    "kestrel": (["build/host/linux/kestrel"], env, b"frame shown"),
    "mpv": (["mpv", "--no-config", "--vo=gpu", "--gpu-sw=yes", "--geometry=1280x764+0+0", "--autofit=1280x764",
             "--msg-level=all=no,cplayer=v", "--term-status-msg=", os.path.join(work, "local-100k.m3u")], None,
            b"playback restart complete"),
}
starts = {name: [] for name in commands}
for i in range(pairs + 1):  # the first pair warms the page cache and is not counted
    for name in (list(commands) if i % 2 == 0 else list(commands)[::-1]):
        argv, run_env, marker = commands[name]
        began = time.perf_counter()
        # mpv writes its messages to standard output, kestrel to standard error: read both as one.
        process = subprocess.Popen(argv, env=run_env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                   stdin=subprocess.DEVNULL)
        try:
            wait_for_line(process, marker, timeout=60)
            if i > 0:
                starts[name].append((time.perf_counter() - began) * 1000)
        finally:
            process.terminate()
            process.wait()
k, m = statistics.median(starts["kestrel"]), statistics.median(starts["mpv"])
print(f"process start -> first frame, 100,000 entries (kestrel stored, mpv the .m3u), median of {pairs}: "
      f"kestrel {k:.0f} ms, mpv {m:.0f} ms, ratio {k / m:.2f}x", flush=True)
PY
